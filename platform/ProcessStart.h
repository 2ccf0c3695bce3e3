#pragma once

#include <memory>

// What the operating system asks of the process as it starts, behind one face so that main() and
// the application object carry no code of one system. Each system's implementation lives in
// platform/<system>/ and is chosen by the build.
class ProcessStart
{
public:
    // Runs in main() before any thread starts.
    static void beforeThreads();

    // Held by the application object from initialise() to shutdown(); may be null where the
    // system needs nothing while the program runs.
    class WhileRunning
    {
    public:
        virtual ~WhileRunning() = default;
    };
    static std::unique_ptr<WhileRunning> whileRunning();
};
