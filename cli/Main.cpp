#include "cli/CliRun.h"
#include "cli/StopSignals.h"
#include "platform/JuceMidiPorts.h"
#include "platform/ProcessStart.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"

#include <iostream>

int main(int argc, char* argv[])
{
    // Not beforeThreads(): the window's start-up blocks the quit signals that end it through its
    // message loop, where the command line catches them itself.
    ProcessStart::keepMillisecondSleeps();
    StopSignals::install();
    JuceMidiPorts midi;
    ThreadSleeper sleeper;
    const ResourceDirectory resources(ResourceDirectory::applicationResourceDirectory());
    CliEnvironment environment{midi,      sleeper,  resources,    std::cout,
                               std::cerr, std::cin, onTerminal(), &StopSignals::requested};
    return runCli({argv + 1, argv + argc}, environment);
}
