#pragma once

#include <memory>

// What the operating system asks of the process as it starts, behind one face so that main() and
// the application object carry no code of one system. Each system's implementation lives in
// platform/<system>/ and is chosen by the build.
class ProcessStart
{
public:
    // Runs in main() before any thread starts; includes keepMillisecondSleeps().
    static void beforeThreads();

    // For a program that runs the exchanges without a window of its own (the command line): asks
    // the system to keep the 1 ms sleeps that the exchanges count their time-outs in.
    static void keepMillisecondSleeps();

    // Held by the application object from initialise() to shutdown(); may be null where the
    // system needs nothing while the program runs.
    class WhileRunning
    {
    public:
        virtual ~WhileRunning() = default;
    };
    static std::unique_ptr<WhileRunning> whileRunning();
};
