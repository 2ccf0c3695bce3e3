#pragma once

#include "support/ByteHelpers.h"
#include "support/CountingSleeper.h"
#include "update/UpdateEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testSupport
{
// A notice as a front would show it, without the kind that only fronts tell apart.
struct ShownNotice
{
    NoticeIcon icon;
    std::string title;
    std::string text;

    bool operator==(const ShownNotice&) const = default;
};

ShownNotice errorNotice(const std::string& text);
void PrintTo(const ShownNotice& notice, std::ostream* os);

// The engine and its link on ports of the test's own, without a window or a thread: every frame
// sent goes to `respond` on the test's thread, and a reply handed in reaches the decoder from the
// open input at once, as the input's delivery would. Runs the same natively and in WebAssembly.
class LinkRig : private UpdateListener, private MidiPortSystem
{
public:
    LinkRig();
    ~LinkRig() override;

    // Opens the one input and the one output, as a front does before it runs an exchange.
    bool openPorts();
    DeviceLink& link() { return engine.link(); }

    // Decodes `reply` as if the open input had delivered it.
    void deliver(const Bytes& reply);
    // An input the link did not open; what comes from it is no reply.
    std::unique_ptr<MidiInputPort> otherInput();
    MidiInputPort* openInput() const { return input; }

    std::vector<ShownNotice> notices;
    std::function<void(const juce::MidiMessage&)> respond;
    bool stopRaised = false;
    CountingSleeper sleeper;
    UpdateEngine engine;

private:
    void noticeShown(const Notice& notice) override;
    bool approveUpdate(const UpdatePlan&) override { return true; }
    void stepStarted(const UpdateStep&) override {}
    void stepsCompleted() override {}
    void bytesWritten(int32_t, int32_t) override {}

    juce::StringArray getInputNames() override { return {"QTR-4"}; }
    juce::StringArray getOutputNames() override { return {"QTR-4"}; }
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;

    MidiInputPort* input = nullptr;
    MidiInputPortCallback* inputCallback = nullptr;
};

// Reaches the link's and the engine's private state, for tests that set it up or read it.
class LinkProbe
{
public:
    explicit LinkProbe(UpdateEngine& engineToProbe)
        : engine(engineToProbe), link(engineToProbe.deviceLink)
    {
    }

    std::atomic<int32_t>& replyStatus() { return link.replyStatus; }
    int32_t& lastResult() { return link.lastResult; }
    std::atomic<int32_t>& deviceId() { return link.deviceId; }
    unsigned char* sendBuffer() { return link.sendBuffer.data(); }
    int32_t& totalBytes() { return engine.totalBytes; }
    int eraseRegion(unsigned int address, unsigned int size)
    {
        return engine.update_RomErase(address, size);
    }
    int writeRegion(unsigned int address, const unsigned char* data, unsigned int dataSize)
    {
        return engine.update_RomWrite(address, 0, data, dataSize);
    }

private:
    UpdateEngine& engine;
    DeviceLink& link;
};
} // namespace testSupport
