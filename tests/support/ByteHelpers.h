/*
 * Builds, joins and prints byte vectors for the tests and converts them to and from JUCE MIDI
 * messages.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testSupport
{
using Bytes = std::vector<uint8_t>;

inline Bytes repeated(uint8_t value, size_t count)
{
    return Bytes(count, value);
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes bytesOf(const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    return Bytes(raw, raw + message.getRawDataSize());
}

inline juce::MidiMessage rawMessage(const Bytes& bytes)
{
    // The bytes are taken as they stand, so a SysEx message must bring its own F0 and F7.
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// Hex dumps make byte-for-byte failures readable.
inline std::string hex(const Bytes& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const auto byte : bytes)
    {
        if (!text.empty())
            text += ' ';
        // The high nibble comes first and keeps its zero: {0xF0, 0x0A} becomes "F0 0A".
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}
} // namespace testSupport
