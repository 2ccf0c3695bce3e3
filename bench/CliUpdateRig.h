#pragma once

#include "bench/BenchDevice.h"
#include "bench/TimedPollSleeper.h"
#include "bench/UpdateOutcome.h"
#include "platform/ResourceDirectory.h"

#include <memory>
#include <optional>

// `qtr4-cli update --yes` as a script runs it (no terminal, its output taken by a sink), on the
// shipping sleeper (timed) and the shipped images, against the same emulated QTR-4 as the
// window's rig: every region holds older firmware, so all five are written.
class CliUpdateRig
{
public:
    explicit CliUpdateRig(const std::optional<emulator::TimingModel>& timing);

    // Runs the whole command, from its start to its exit code; blocks until then.
    UpdateOutcome run();

    // Faults and settings are changed here before run().
    emulator::EmulatedDevice& device() { return bench.device; }

private:
    BenchDevice bench;
    TimedPollSleeper sleeper;
    ResourceDirectory resources;
};
