#pragma once

#include "bench/BenchDevice.h"
#include "bench/QuietMessageBoxes.h"
#include "bench/TimedPollSleeper.h"
#include "bench/UpdateOutcome.h"
#include "platform/ResourceDirectory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <optional>

// The updater's window with its panel on the shipping sleeper (timed) and the shipped images, wired
// through virtual MIDI ports to an emulated QTR-4 whose every region holds older firmware, so
// that an update rewrites all five regions.
class UpdateRig
{
public:
    using Outcome = UpdateOutcome;

    // With a timing model the device's clock runs in real time; without one it answers at once.
    explicit UpdateRig(const std::optional<emulator::TimingModel>& timing = std::nullopt);
    ~UpdateRig();

    // Presses "Execute"; the message loop that the caller runs carries the update on.
    void pressExecute();
    // The update has shown its last box and its worker has ended.
    bool hasEnded() const;
    Outcome outcome() const;

private:
    BenchDevice bench;
    QuietMessageBoxes boxes;
    TimedPollSleeper sleeper;
    ResourceDirectory resources;
    std::unique_ptr<juce::DocumentWindow> window;
    QuietMessageBoxes::Clock::time_point startWall;
    std::chrono::microseconds startCpu{0};
};
