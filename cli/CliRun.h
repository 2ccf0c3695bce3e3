#pragma once

#include "platform/MidiPorts.h"
#include "platform/ResourceLocator.h"
#include "platform/Sleeper.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// What the command line reaches of the outside world; tests hand in an emulated device's ports.
struct CliEnvironment
{
    MidiPortSystem& midi;
    Sleeper& sleeper;
    const ResourceLocator& resources;
    std::ostream& out;
    std::ostream& err;
    std::istream& in;
    // Standard input and output are a terminal: ask before an update, show progress in place.
    bool terminal = false;
    // True once Ctrl+C or SIGTERM has asked the program to stop.
    std::function<bool()> stopRequested;
};

// Runs one command line (without the program's name); returns the exit code.
int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment);
