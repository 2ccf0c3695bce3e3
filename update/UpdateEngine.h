#pragma once

#include "platform/MidiPorts.h"
#include "platform/ResourceLocator.h"
#include "platform/Sleeper.h"
#include "update/UpdateListener.h"
#include "update/UpdatePlan.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace testSupport
{
class MainComponentProbe;
}

// The updater without a window: the link to the device (ports, send buffer, reply hand-over),
// the images, and the exchanges, version check, plan and update built on them. It reports through
// its listener and obeys the stop its front raises (a worker thread's should-exit).
class UpdateEngine : public MidiInputPortCallback
{
public:
    static constexpr int imageCount = 5;

    UpdateEngine(Sleeper& sleeper, std::function<bool()> stopRaised, UpdateListener& listener);
    ~UpdateEngine() override;

    UpdateEngine(const UpdateEngine&) = delete;
    UpdateEngine& operator=(const UpdateEngine&) = delete;

    // Ports: the input is opened and started first; an output that cannot be opened leaves the
    // input open.
    enum class PortsOpened
    {
        both,
        inputFailed,
        outputFailed
    };
    PortsOpened openPorts(MidiPortSystem& midi, int input, int output);
    void closePorts();
    MidiInputPort* input() const { return midiInput.get(); }
    MidiOutputPort* output() const { return midiOutput.get(); }

    // Called after the stop is raised: once it returns, a send in progress has ended and every
    // later one sees the stop.
    void waitForSendToEnd();
    bool shouldExit() const { return stopRaised(); }

    // Images: each failure is a notice; a missing file is not worth a word.
    void loadImages(const ResourceLocator& resources);
    int getRomVersion(int region, unsigned char* tag) const;
    const juce::MemoryBlock& getImage(int slot) const { return images[static_cast<size_t>(slot)]; }

    // Exchanges.
    void handleIncomingMidiMessage(MidiInputPort* source,
                                   const juce::MidiMessage& message) override;
    int createCodePacketMessage(unsigned int address, int length, const unsigned char* payload);
    void createRomEraseMessage(unsigned int address, unsigned int size);
    void createDirectReadMessage(unsigned int address, unsigned int size);
    bool sendAndWaitReply(const void* body, int length, int pollLimit);
    int checkID();
    int getDeviceVersion(int region, unsigned char* tag);
    static unsigned int Convert7to32(const unsigned char* bytes);

    // The version check as the window's "Version Check" runs it; the report is a notice.
    void checkVersions();
    // Each region's tag on the device beside its image's; nothing after a failure or the stop.
    std::optional<VersionReport> readVersionReport();

    // The update as the window's "Execute" runs it: identify, plan, apply.
    void updateDevice();
    // Null after a failure (its notice shown) or the stop.
    std::optional<UpdatePlan> createRomProcessList();
    // The notice that a plan without steps ends with.
    void reportNothingToUpdate();
    // Begin, the plan's steps, end; true once the device has accepted the end of the update.
    bool applyPlan(const UpdatePlan& plan);
    int update_RomErase(unsigned int address, unsigned int size);
    int update_RomWrite(unsigned int address, unsigned int, const unsigned char* data,
                        unsigned int dataSize);

private:
    friend class testSupport::MainComponentProbe; // tests reach the link state through it

    enum class ExchangeOutcome
    {
        accepted,
        stopped,
        failed // after its notice
    };
    // Whether an acceptance decoded during a wait's last sleep counts: only a code packet's does;
    // every other request counts it as a time-out and is sent again.
    enum class LastPollAcceptance
    {
        tooLate,
        counts
    };
    // One request sent up to the device's number of attempts: `writeBody` fills the send buffer
    // before each attempt and returns the body's length (negative when it cannot be built).
    ExchangeOutcome sendWithAttempts(const std::function<int()>& writeBody, int pollLimit,
                                     const char* timeOutText,
                                     LastPollAcceptance lastPollAcceptance);
    bool acceptedDuringLastPoll(LastPollAcceptance lastPollAcceptance) const;
    void sendRequest(const void* body, int length);
    void writeUpdateCommand(unsigned char command);
    int romProcedure(const UpdatePlan& plan);
    int erasePass(unsigned int address, unsigned int size);
    ExchangeOutcome writeChunk(unsigned int address, int length, const unsigned char* data);

    // Notices are not shown once the stop is raised: the front may be closing.
    void showError(const char* text, NoticeKind kind);
    void showInfo(const char* title, const std::string& text, NoticeKind kind);

    Sleeper& sleeper;
    std::function<bool()> stopRaised;
    UpdateListener& listener;

    std::unique_ptr<MidiInputPort> midiInput;
    std::unique_ptr<MidiOutputPort> midiOutput;
    int32_t lastResult = 0;
    std::atomic<int32_t> replyStatus{0};
    // Written by the decoder on the MIDI thread and read by the workers: atomic, so that a late
    // reply can never tear it.
    std::atomic<int32_t> deviceId{0};
    std::vector<unsigned char> sendBuffer;
    // Bytes written of the running update's total; they count on across regions.
    int32_t totalBytes = 0;
    int32_t doneBytes = 0;
    std::array<juce::MemoryBlock, imageCount> images;
    std::array<uint8_t, imageCount> imageLoaded{1, 1, 1, 1, 1};
    // Held while a frame is sent and while the stop is raised; see sendRequest().
    std::mutex sendGate;
};
