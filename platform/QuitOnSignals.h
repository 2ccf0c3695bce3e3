#pragma once

#include <memory>

// Turns the system's quit signals, where it has them (on Linux SIGTERM at logout or shutdown,
// SIGINT, SIGHUP), into the application's ordinary quit, so that the window closes through the
// same clean path as "Exit". blockQuitSignals() must run in main() before any thread starts, so
// that no thread takes the signals' default action (ending the process at once).
class QuitOnSignals
{
public:
    static void blockQuitSignals();

    QuitOnSignals();
    ~QuitOnSignals();

    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    class Watcher;
    std::unique_ptr<Watcher> watcher;
};
