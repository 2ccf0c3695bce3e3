/*
 * Runs the update engine against an emulated device on the calling thread. A frame the engine
 * sends goes straight into the device, while the device's replies wait in a queue. The engine's
 * own sleeps drain that queue: each one calls pass(), which moves the clock on and hands the
 * replies to the callback kept when the input was opened. A run therefore opens the ports first.
 */
#include "support/EngineRig.h"

#include "firmware/FirmwareTestFiles.h"
#include "support/RigPorts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testSupport
{
EngineRig::EngineRig(const emulator::DeviceSettings& settings)
    : device(settings), engine(
                            sleeper, [this] { return stopRaised; }, reports)
{
    device.setReplySink([this](const juce::MidiMessage& reply)
                        { repliesInFlight.push_back(reply); });
    sleeper.beforeEachSleep = [this](long long) { pass(std::chrono::milliseconds(1)); };
}

bool EngineRig::pass(std::chrono::milliseconds elapsed)
{
    device.advanceClock(elapsed);
    const bool handedOver = !repliesInFlight.empty();
    while (!repliesInFlight.empty())
    {
        // Copied and popped before the callback runs, so the callback may add to the queue; what
        // it adds is handed over in this same call.
        const auto reply = repliesInFlight.front();
        repliesInFlight.pop_front();
        // Until an input has been opened a reply is dropped, not kept for later.
        if (inputCallback != nullptr)
            inputCallback->handleIncomingMidiMessage(input, reply);
    }
    return handedOver;
}

juce::MemoryBlock EngineRig::shippedImage(int slot)
{
    return bytesOf(shippedImageFile(firmwareImages[static_cast<size_t>(slot)]));
}

void EngineRig::installImages(std::optional<int> leftOut)
{
    copyShippedImages(resources.path());
    if (leftOut)
    {
        const auto& image = firmwareImages[static_cast<size_t>(*leftOut)];
        std::filesystem::remove(resources.path()
                                    .getChildFile(juce::String(image.name) + ".BIN")
                                    .getFullPathName()
                                    .toStdString());
    }
    // Loaded last, so that the engine finds the directory with the left-out image already gone.
    engine.loadImages(resources.resources());
}

void EngineRig::openPorts()
{
    ASSERT_EQ(engine.link().openPorts(*this, 0, 0), DeviceLink::PortsOpened::both);
}

RunOutcome EngineRig::checkVersions()
{
    openPorts();
    return engine.checkVersions();
}

RunOutcome EngineRig::updateDevice()
{
    openPorts();
    return engine.updateDevice();
}

bool EngineRig::approveUpdate(const UpdatePlan&)
{
    ++approvalsAsked;
    // The hook runs before `approve` is read, so it can still change the answer.
    if (whenAsked)
        whenAsked();
    return approve;
}

std::unique_ptr<MidiInputPort> EngineRig::openInput(int, MidiInputPortCallback& callback)
{
    auto port = std::make_unique<RigInput>();
    // The caller owns the port; the raw pointer only names the source when pass() calls back.
    input = port.get();
    inputCallback = &callback;
    return port;
}

std::unique_ptr<MidiOutputPort> EngineRig::openOutput(int)
{
    return std::make_unique<RigOutput>(
        [this](const juce::MidiMessage& message)
        {
            if (beforeDeviceReceives)
                beforeDeviceReceives(message);
            device.receive(message);
        });
}

void EngineRig::stepStarted(const UpdateStep& step)
{
    steps.push_back(stepLabel(step));
}

void EngineRig::stepsCompleted()
{
    steps.emplace_back("Complete!");
}

void EngineRig::bytesWritten(int32_t done, int32_t total)
{
    bytesDone = done;
    bytesTotal = total;
}

void EngineRig::noticeShown(const Notice& notice)
{
    notices.push_back(notice);
}
} // namespace testSupport
