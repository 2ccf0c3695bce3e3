#pragma once

#include "bench/QuietMessageBoxes.h"
#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/RealTimeClock.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"
#include "platform/VirtualMidiPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <optional>

// The updater's window with its panel on the shipping sleeper and the shipped images, wired
// through virtual MIDI ports to an emulated QTR-4 whose every region holds older firmware, so
// that an update rewrites all five regions.
class UpdateRig
{
public:
    struct Outcome
    {
        bool completed = false;
        juce::String failure;
        std::chrono::microseconds wall{0};
        std::chrono::microseconds cpu{0};
        int exchanges = 0;
        std::chrono::microseconds deviceBusy{0};
    };

    // With a timing model the device's clock runs in real time; without one it answers at once.
    explicit UpdateRig(const std::optional<TimingModel>& timing = std::nullopt);
    ~UpdateRig();

    // Presses "Execute" and runs the message loop until the worker has ended.
    Outcome runUpdate();

private:
    static DeviceSettings olderFirmwareEverywhere();
    int exchangesSeen() const;

    VirtualMidiPorts ports;
    EmulatedDevice device;
    QuietMessageBoxes boxes;
    ThreadSleeper sleeper;
    ResourceDirectory resources;
    std::unique_ptr<RealTimeClock> clock;
    std::unique_ptr<juce::DocumentWindow> window;
};
