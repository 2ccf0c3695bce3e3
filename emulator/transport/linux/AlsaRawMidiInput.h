#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _snd_rawmidi;

namespace emulator
{
// Reads a raw MIDI device's input with a buffer large enough for the longest message, so that
// nothing is lost while the reader is busy. Linux only.
class AlsaRawMidiInput
{
public:
    static constexpr std::size_t bufferBytes = 65536;

    // `deviceName` as alsa-lib names it, e.g. "hw:fmidi,0"; null when it cannot be opened.
    static std::unique_ptr<AlsaRawMidiInput> open(const std::string& deviceName);
    ~AlsaRawMidiInput();
    AlsaRawMidiInput(const AlsaRawMidiInput&) = delete;
    AlsaRawMidiInput& operator=(const AlsaRawMidiInput&) = delete;

    // The bytes that arrived within `timeoutMilliseconds` (all that are there once any are);
    // empty when none came. Sets `failed` when the device is gone.
    std::vector<std::uint8_t> read(int timeoutMilliseconds);
    bool hasFailed() const { return failed; }

private:
    explicit AlsaRawMidiInput(_snd_rawmidi* openInput);

    _snd_rawmidi* input;
    bool failed = false;
};
} // namespace emulator
