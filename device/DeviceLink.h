#pragma once

#include "device/LinkListener.h"
#include "device/ReplyDecoder.h"
#include "platform/MidiPorts.h"
#include "platform/Sleeper.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace testSupport
{
class MainComponentProbe;
class LinkProbe;
} // namespace testSupport

// The link to the device: the two ports, the send buffer, the reply hand-over from the MIDI
// thread, and the exchanges built on them, one request at a time with its attempts, the device's
// identification and the reading of a region's version tag. It reports through its listener and
// obeys the stop its front raises (a worker thread's should-exit).
class DeviceLink : public MidiInputPortCallback
{
public:
    DeviceLink(Sleeper& sleeper, std::function<bool()> stopRaised, LinkListener& listener);
    ~DeviceLink() override;

    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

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

    // Notices are not shown once the stop is raised: the front may be closing.
    void showError(const char* text, NoticeKind kind);
    void showInfo(const char* title, const std::string& text, NoticeKind kind);

    // Frames and the exchange.
    void handleIncomingMidiMessage(MidiInputPort* source,
                                   const juce::MidiMessage& message) override;
    int createCodePacketMessage(unsigned int address, int length, const unsigned char* payload);
    void createRomEraseMessage(unsigned int address, unsigned int size);
    void createDirectReadMessage(unsigned int address, unsigned int size);
    void writeUpdateCommand(unsigned char command);
    // A new request first waits out the replies the device may still owe to earlier ones
    // (LateReplies.cpp); the attempts of one request do not.
    bool sendAndWaitReply(const void* body, int length, int pollLimit);
    int checkID();
    int getDeviceVersion(int region, unsigned char* tag);
    static unsigned int Convert7to32(const unsigned char* bytes);

    // The body the builders wrote last.
    const unsigned char* sentBody() const { return sendBuffer.data(); }
    // The outcome the decoder stored for the request last sent (-1: none yet).
    int32_t replyOutcome() const { return replyStatus.load(std::memory_order_acquire); }
    int32_t getLastResult() const { return lastResult; }
    void setLastResult(int32_t result) { lastResult = result; }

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
    // before each attempt and returns the body's length (negative when it cannot be built). An
    // acceptance of any attempt accepts the request.
    ExchangeOutcome sendWithAttempts(const std::function<int()>& writeBody, int pollLimit,
                                     const char* timeOutText,
                                     LastPollAcceptance lastPollAcceptance);

private:
    // Tests reach the link state through these.
    friend class testSupport::MainComponentProbe;
    friend class testSupport::LinkProbe;

    bool acceptedDuringLastPoll(LastPollAcceptance lastPollAcceptance) const;
    void sendRequest(const void* body, int length);
    bool sendAttempt(int length, int pollLimit, int attempt);

    // Late replies: see LateReplies.cpp.
    void startRequestUnlessResent(int pollLimit);
    void dropLateReplies();
    void forgiveOwedReplies();
    int32_t owedReplies() const;
    bool acceptedSinceRequestStarted() const;

    Sleeper& sleeper;
    std::function<bool()> stopRaised;
    LinkListener& listener;

    std::unique_ptr<MidiInputPort> midiInput;
    std::unique_ptr<MidiOutputPort> midiOutput;
    int32_t lastResult = 0;
    std::atomic<int32_t> replyStatus{0};
    // Written by the decoder on the MIDI thread and read by the workers: atomic, so that a late
    // reply can never tear it.
    std::atomic<int32_t> deviceId{0};
    std::vector<unsigned char> sendBuffer;
    // Held while a frame is sent and while the stop is raised; see sendRequest().
    std::mutex sendGate;

    ReplyTally tally;
    // Written by the worker only. The frames sent, counted like the tally's replies: the
    // difference is what the device may still answer.
    uint32_t requestsSent = 0;
    // Set by sendWithAttempts for its second and later attempts.
    bool resendingRequest = false;
    int lastRequestPollLimit = 0;
    uint32_t acceptancesBeforeRequest = 0;
};
