#pragma once

#include "platform/MidiPorts.h"
#include "platform/StallingOutput.h"

#include <memory>
#include <string>

struct _snd_rawmidi;

// An output that writes each message whole to a raw MIDI device, waiting while the device has no
// room rather than dropping bytes. Its kernel buffer holds the longest message, which goes in with
// one write into an empty buffer. A device that takes nothing cannot hold the program: a write
// gives up after a long stall, or after a short one once the calling worker is asked to stop.
// Linux only.
class AlsaRawMidiOutput : public MidiOutputPort, private StallingOutput
{
public:
    static constexpr StallLimits stallLimits{std::chrono::seconds(10), std::chrono::seconds(1)};
    // The kernel buffer asked for: the longest message goes in with one write.
    static constexpr size_t kernelBufferBytes = longestWholeMessage;

    // `deviceName` as alsa-lib names it, e.g. "hw:1,0,0"; null when it cannot be opened (missing,
    // or held by another program).
    static std::unique_ptr<AlsaRawMidiOutput> open(const std::string& deviceName);
    ~AlsaRawMidiOutput() override;

    void sendMessageNow(const juce::MidiMessage& message) override;
    // False once a write has failed or stalled (the device is gone or takes nothing); later
    // messages are not written.
    bool write(const unsigned char* bytes, size_t length);

private:
    explicit AlsaRawMidiOutput(_snd_rawmidi* openOutput);

    long tryWrite(const unsigned char* bytes, size_t length) override;
    size_t bytesPending() override;
    size_t capacity() override { return bufferSize; }
    void waitForRoom(std::chrono::milliseconds longest) override;

    _snd_rawmidi* output;
    size_t bufferSize = 0;
    StallContext stallContext;
    bool failed = false;
};
