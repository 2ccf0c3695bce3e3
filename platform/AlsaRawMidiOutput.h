#pragma once

#include "platform/MidiPorts.h"

#include <memory>
#include <string>

struct _snd_rawmidi;

// An output that writes each message to a raw MIDI device in blocking mode: a message of any
// length goes out whole, and the write waits while the device has no room rather than dropping
// bytes. Linux only.
class AlsaRawMidiOutput : public MidiOutputPort
{
public:
    // `deviceName` as alsa-lib names it, e.g. "hw:1,0,0"; null when it cannot be opened (missing,
    // or held by another program).
    static std::unique_ptr<AlsaRawMidiOutput> open(const std::string& deviceName);
    ~AlsaRawMidiOutput() override;

    void sendMessageNow(const juce::MidiMessage& message) override;
    // False once a write has failed (the device is gone); later messages are not written.
    bool write(const unsigned char* bytes, size_t length);

private:
    explicit AlsaRawMidiOutput(_snd_rawmidi* openOutput);

    _snd_rawmidi* output;
    bool failed = false;
};
