/*
 * Builds complete request frames as byte vectors for the tests to send or alter. Addresses, sizes
 * and checksums go through appendFiveByteForm, and payload bytes through a packer separate from
 * the codec under test, so an error in that codec is not mirrored here. The checksum does come
 * from the shared CRC function.
 */
#pragma once

#include "device/SysExCodecs.h"
#include "support/ByteHelpers.h"

#include <cstdint>
#include <vector>

// Requests built by hand from the byte layouts of the device link, F0 to F7.
namespace testSupport::frames
{
inline constexpr uint8_t deviceByte = 0x6C;

// Writes four 7-bit groups, lowest first, then the top four bits: 0x3FFFE0 becomes 60 7F 7F 01 00.
inline void appendFiveByteForm(Bytes& frame, uint32_t value)
{
    for (int shift = 0; shift < 28; shift += 7)
        frame.push_back(static_cast<uint8_t>((value >> shift) & 0x7F));
    frame.push_back(static_cast<uint8_t>(value >> 28));
}

inline Bytes identityRequest(uint8_t midiDeviceId = 0x00)
{
    return {0xF0, 0x7E, midiDeviceId, 0x06, 0x01, 0xF7};
}

inline Bytes beginUpdate()
{
    return {0xF0, 0x52, 0x00, deviceByte, 0x01, 0xF7};
}

inline Bytes endUpdate()
{
    return {0xF0, 0x52, 0x00, deviceByte, 0x04, 0xF7};
}

inline Bytes erase(uint32_t address, uint32_t size)
{
    Bytes frame{0xF0, 0x52, 0x00, deviceByte, 0x0A};
    appendFiveByteForm(frame, address);
    appendFiveByteForm(frame, size);
    frame.push_back(0xF7);
    return frame;
}

// The 14-byte body the updater sends: the length travels as its first four groups.
inline Bytes directRead(uint32_t address, uint32_t length)
{
    Bytes frame{0xF0, 0x52, 0x00, deviceByte, 0x60, 0x30};
    appendFiveByteForm(frame, address);
    appendFiveByteForm(frame, length);
    // Overwrites the fifth length group with the end byte, so length must stay below 2^28.
    frame.back() = 0xF7;
    return frame;
}

inline Bytes pack(Bytes payload)
{
    Bytes packed;
    for (std::size_t group = 0; group < payload.size(); group += 7)
    {
        // An index stays valid when push_back reallocates, which a reference to the header would
        // not. The header starts at 0 and gains a bit for each byte from 0x80 up: C3 alone gives
        // 40 43.
        const auto headerAt = packed.size();
        packed.push_back(0);
        for (std::size_t k = 0; k < 7 && group + k < payload.size(); ++k)
        {
            const uint8_t byte = payload[group + k];
            if ((byte & 0x80) != 0)
                packed[headerAt] = static_cast<uint8_t>(packed[headerAt] | (0x40 >> k));
            packed.push_back(static_cast<uint8_t>(byte & 0x7F));
        }
    }
    return packed;
}

inline uint32_t checksum(Bytes payload)
{
    return static_cast<uint32_t>(CalcCrc32(payload.data(), static_cast<int>(payload.size())));
}

// Takes the checksum separately so that tests can send a wrong one. The length counts bytes before
// packing, in two 7-bit groups: 4097 becomes 01 20.
inline Bytes codePacket(uint32_t address, const Bytes& payload, uint32_t crc)
{
    Bytes frame{0xF0, 0x52, 0x00, deviceByte, 0x02};
    appendFiveByteForm(frame, address);
    frame.push_back(static_cast<uint8_t>(payload.size() & 0x7F));
    frame.push_back(static_cast<uint8_t>((payload.size() >> 7) & 0x7F));
    const auto packed = pack(payload);
    frame.insert(frame.end(), packed.begin(), packed.end());
    appendFiveByteForm(frame, crc);
    frame.push_back(0xF7);
    return frame;
}

inline Bytes codePacket(uint32_t address, const Bytes& payload)
{
    return codePacket(address, payload, checksum(payload));
}
} // namespace testSupport::frames
