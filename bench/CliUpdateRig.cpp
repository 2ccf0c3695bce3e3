#include "bench/CliUpdateRig.h"

#include "bench/OlderFirmwareDevice.h"
#include "bench/ProcessMeters.h"
#include "bench/ShippedResources.h"
#include "cli/CliRun.h"
#include "emulator/transport/VirtualDeviceLink.h"

#include <sstream>

namespace
{
// As the window's rig: finer than the 1 ms poll.
constexpr auto clockTick = std::chrono::microseconds(100);
} // namespace

CliUpdateRig::CliUpdateRig(const std::optional<emulator::TimingModel>& timing)
    : device(olderFirmwareEverywhere()), resources(shippedResources())
{
    emulator::connectToVirtualPorts(device, ports);
    if (timing)
    {
        device.setTiming(*timing);
        clock = std::make_unique<emulator::RealTimeClock>(device, clockTick);
    }
}

CliUpdateRig::~CliUpdateRig()
{
    clock.reset();
}

UpdateOutcome CliUpdateRig::run()
{
    // The lines a script would read go to memory: writing them costs what a pipe's reader pays.
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    CliEnvironment environment{ports, sleeper, resources, out,
                               err,   in,      false,     [] { return false; }};

    const auto startWall = std::chrono::steady_clock::now();
    const auto startCpu = processMeters::cpuTime();
    const int exitCode = runCli({"update", "--yes"}, environment);
    const auto wall = std::chrono::steady_clock::now() - startWall;
    const auto cpu = processMeters::cpuTime() - startCpu;

    UpdateOutcome outcome;
    outcome.completed =
        exitCode == 0 && out.str().find("Firmware update completed!") != std::string::npos;
    if (!outcome.completed)
        outcome.failure = "exit code " + std::to_string(exitCode) + ": " + err.str();
    outcome.wall = std::chrono::duration_cast<std::chrono::microseconds>(wall);
    outcome.cpu = cpu;
    outcome.exchanges = exchangesSeen(device);
    outcome.deviceBusy = device.busyTime();
    outcome.polls = sleeper.pollCount();
    outcome.meanPollMicroseconds = sleeper.meanPollMicroseconds();
    return outcome;
}
