/*
 * Runs the command line's update in this process against the emulated device and measures it.
 * Memory streams take the place of the terminal, the clocks are read on either side of runCli(),
 * and the counts are fetched from the device and the sleeper afterwards. The sleeper's count is
 * never reset, so a second run() on the same rig would report the polls of both.
 */
#include "bench/CliUpdateRig.h"

#include "bench/OlderFirmwareDevice.h"
#include "bench/ProcessMeters.h"
#include "bench/ShippedResources.h"
#include "cli/CliRun.h"

#include <sstream>

CliUpdateRig::CliUpdateRig(const std::optional<emulator::TimingModel>& timing)
    : bench(timing), resources(shippedResources())
{
}

UpdateOutcome CliUpdateRig::run()
{
    // The lines a script would read go to memory: writing them costs what a pipe's reader pays.
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    CliEnvironment environment{bench.ports, sleeper, resources, out,
                               err,         in,      false,     [] { return false; }};

    const auto startWall = std::chrono::steady_clock::now();
    const auto startCpu = processMeters::cpuTime();
    const int exitCode = runCli({"update", "--yes"}, environment);
    const auto wall = std::chrono::steady_clock::now() - startWall;
    const auto cpu = processMeters::cpuTime() - startCpu;

    UpdateOutcome outcome;
    // Exit code 0 alone is not enough: without the closing message the run counts as failed, with
    // a failure text starting "exit code 0: ".
    outcome.completed =
        exitCode == 0 && out.str().find("Firmware update completed!") != std::string::npos;
    if (!outcome.completed)
        outcome.failure = "exit code " + std::to_string(exitCode) + ": " + err.str();
    outcome.wall = std::chrono::duration_cast<std::chrono::microseconds>(wall);
    outcome.cpu = cpu;
    outcome.exchanges = exchangesSeen(bench.device);
    outcome.deviceBusy = bench.device.busyTime();
    outcome.polls = sleeper.pollCount();
    outcome.meanPollMicroseconds = sleeper.meanPollMicroseconds();
    return outcome;
}
