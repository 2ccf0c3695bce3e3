/*
 * Pushes each message through one write loop until the device has taken all its bytes, with a
 * single failure flag that ends later writes at once and skips the drain on closing.
 */
#include <juce_core/juce_core.h>

#if JUCE_LINUX

#include "platform/AlsaRawMidiOutput.h"

#include <alsa/asoundlib.h>

#include <cerrno>

std::unique_ptr<AlsaRawMidiOutput> AlsaRawMidiOutput::open(const std::string& deviceName)
{
    snd_rawmidi_t* output = nullptr;
    // The null input handle opens the device for output alone, and mode 0 makes writes block.
    if (snd_rawmidi_open(nullptr, &output, deviceName.c_str(), 0) < 0)
        return nullptr;
    return std::unique_ptr<AlsaRawMidiOutput>(new AlsaRawMidiOutput(output));
}

AlsaRawMidiOutput::AlsaRawMidiOutput(snd_rawmidi_t* openOutput) : output(openOutput) {}

AlsaRawMidiOutput::~AlsaRawMidiOutput()
{
    // The last message may still sit in the kernel's buffer; let it reach the device.
    if (!failed)
        snd_rawmidi_drain(output);
    snd_rawmidi_close(output);
}

void AlsaRawMidiOutput::sendMessageNow(const juce::MidiMessage& message)
{
    write(message.getRawData(), static_cast<size_t>(message.getRawDataSize()));
}

bool AlsaRawMidiOutput::write(const unsigned char* bytes, size_t length)
{
    while (!failed && length > 0)
    {
        const auto written = snd_rawmidi_write(output, bytes, length);
        if (written == -EINTR || written == -EAGAIN)
            continue;
        if (written <= 0)
        {
            failed = true;
            break;
        }
        // A write may take only part: of 300 bytes with 128 taken, the next pass offers the
        // remaining 172.
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return !failed;
}

#endif
