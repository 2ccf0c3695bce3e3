/*
 * Opens a raw MIDI device in non-blocking mode, enlarges its buffer, then collects input by
 * waiting in poll() and reading until nothing is left. A read error other than "no data" or an
 * interrupted call sets `failed`, and later reads return empty at once.
 */
#include "emulator/transport/linux/AlsaRawMidiInput.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>

namespace emulator
{
namespace
{
// Starts from the current parameters so that only the buffer size changes.
bool setBufferSize(snd_rawmidi_t* input, std::size_t bytes)
{
    snd_rawmidi_params_t* params = nullptr;
    snd_rawmidi_params_alloca(&params);
    return snd_rawmidi_params_current(input, params) >= 0 &&
           snd_rawmidi_params_set_buffer_size(input, params, bytes) >= 0 &&
           snd_rawmidi_params(input, params) >= 0;
}

bool waitForInput(snd_rawmidi_t* input, int timeoutMilliseconds)
{
    pollfd descriptor{};
    if (snd_rawmidi_poll_descriptors(input, &descriptor, 1) != 1)
        return false;
    // Error events also make poll() return more than 0, so the read that follows can report them.
    return poll(&descriptor, 1, timeoutMilliseconds) > 0;
}
} // namespace

std::unique_ptr<AlsaRawMidiInput> AlsaRawMidiInput::open(const std::string& deviceName)
{
    snd_rawmidi_t* input = nullptr;
    if (snd_rawmidi_open(&input, nullptr, deviceName.c_str(), SND_RAWMIDI_NONBLOCK) < 0)
        return nullptr;
    if (!setBufferSize(input, bufferBytes))
    {
        // No object owns the handle yet, so it has to be closed here.
        snd_rawmidi_close(input);
        return nullptr;
    }
    return std::unique_ptr<AlsaRawMidiInput>(new AlsaRawMidiInput(input));
}

AlsaRawMidiInput::AlsaRawMidiInput(snd_rawmidi_t* openInput) : input(openInput) {}

AlsaRawMidiInput::~AlsaRawMidiInput()
{
    snd_rawmidi_close(input);
}

std::vector<std::uint8_t> AlsaRawMidiInput::read(int timeoutMilliseconds)
{
    std::vector<std::uint8_t> bytes;
    if (failed || !waitForInput(input, timeoutMilliseconds))
        return bytes;
    std::uint8_t chunk[4096];
    for (;;)
    {
        const auto got = snd_rawmidi_read(input, chunk, sizeof chunk);
        if (got == -EAGAIN || got == 0)
            break;
        if (got < 0)
        {
            // An interrupted read only ends this round. Bytes gathered before an error are still
            // returned.
            failed = got != -EINTR;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}
} // namespace emulator
