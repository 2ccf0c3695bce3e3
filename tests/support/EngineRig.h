#pragma once

#include "emulator/lib/EmulatedDevice.h"
#include "support/CountingSleeper.h"
#include "support/TempResourceDirectory.h"
#include "update/TranscribingListener.h"
#include "update/UpdateEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testSupport
{
// The engine alone, without a window or a thread of its own: an emulated QTR-4 on ports that
// deliver on the engine's thread, and a sleeper whose every 1 ms poll moves the device's clock on
// by a millisecond and then hands over each reply that has left it. Runs the same natively and in
// WebAssembly.
class EngineRig : private UpdateListener, private MidiPortSystem
{
public:
    static constexpr int imageSlots = 5;

    explicit EngineRig(const emulator::DeviceSettings& settings = {});

    // The shipped images from the source tree, but for the one in slot `leftOut` (if any).
    void installImages(std::optional<int> leftOut = std::nullopt);
    static juce::MemoryBlock shippedImage(int slot);

    // What every front's "Version Check" and "Execute" do once the ports are open.
    RunOutcome checkVersions();
    RunOutcome updateDevice();

    // Moves the device's clock on by `elapsed` and hands over each reply that has left it; true
    // when one was handed over. Each sleep does it for a millisecond unless a test takes over.
    bool pass(std::chrono::milliseconds elapsed);

    emulator::EmulatedDevice device;
    CountingSleeper sleeper;
    // Writes what the engine reports to a front's transcript once one is set.
    TranscribingListener reports{*this, [this] { return stopRaised; }};
    UpdateEngine engine;
    std::vector<Notice> notices;
    // The answer to the engine's question before an update; `whenAsked` may act first (raise the
    // stop, say).
    bool approve = true;
    std::function<void()> whenAsked;
    int approvalsAsked = 0;
    std::vector<UpdatePlan> plansMade;
    bool stopRaised = false;
    std::vector<std::string> steps;
    int32_t bytesDone = 0;
    int32_t bytesTotal = 0;
    // Runs before the device sees each frame, e.g. to change its faults.
    std::function<void(const juce::MidiMessage&)> beforeDeviceReceives;

private:
    void openPorts();

    void stepStarted(const UpdateStep& step) override;
    void stepsCompleted() override;
    void bytesWritten(int32_t done, int32_t total) override;
    void noticeShown(const Notice& notice) override;
    void planMade(const UpdatePlan& plan) override { plansMade.push_back(plan); }
    bool approveUpdate(const UpdatePlan& plan) override;

    juce::StringArray getInputNames() override { return {"QTR-4"}; }
    juce::StringArray getOutputNames() override { return {"QTR-4"}; }
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;

    TempResourceDirectory resources;
    MidiInputPort* input = nullptr;
    MidiInputPortCallback* inputCallback = nullptr;
    std::deque<juce::MidiMessage> repliesInFlight;
};
} // namespace testSupport
