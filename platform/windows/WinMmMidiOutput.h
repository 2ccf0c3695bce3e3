#pragma once

#include "platform/MidiPorts.h"
#include "platform/StallingOutput.h"
#include "platform/windows/WinMm.h"

#include <memory>

// An output that sends each message whole, with one midiOutLongMsg, to a WinMM MIDI device, and
// waits until the driver hands the message's buffer back. A device that takes nothing cannot hold
// the program: the send gives up after a long stall, or after a short one once the calling worker
// is asked to stop; the driver is then reset so that it returns the buffer, which is freed only
// once the driver has let it go. Windows only.
class WinMmMidiOutput : public MidiOutputPort
{
public:
    static constexpr StallLimits stallLimits{std::chrono::seconds(10), std::chrono::seconds(1)};

    // On the system's functions and the real clock, stopping with the calling juce::Thread.
    static StallContext shippingStallContext();

    // Null when the device cannot be opened (missing, or held by another program).
    static std::unique_ptr<WinMmMidiOutput>
    open(UINT deviceId, const WinMm& winMm = shippingWinMm(),
         StallContext stallContext = shippingStallContext());
    ~WinMmMidiOutput() override;

    void sendMessageNow(const juce::MidiMessage& message) override;
    // False once a send has failed or stalled (an error of WinMM, or a device that takes nothing);
    // later messages are not sent.
    bool write(const unsigned char* bytes, size_t length);

private:
    struct Message;

    WinMmMidiOutput(const WinMm& functions, HMIDIOUT openHandle, StallContext context);

    bool send(const unsigned char* bytes, size_t length);
    bool driverIsDone() const;
    // Unprepares the message the driver was given and frees it; false when the driver keeps it.
    bool takeBackMessage();

    const WinMm& winMm;
    HMIDIOUT handle;
    StallContext stallContext;
    // The message the driver was given and has not yet handed back; never freed before then.
    std::unique_ptr<Message> inDriver;
    bool failed = false;
};
