#pragma once

#include "device/SysExCodecs.h"
#include "support/ByteHelpers.h"

namespace testSupport
{
// Replies as the device sends them, whole messages from F0 to F7.

inline Bytes identityReplyOfFamily(uint8_t family, uint8_t manufacturer = 0x52)
{
    return {0xF0, 0x7E, 0x00, 0x06, 0x02, manufacturer, family, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00,         0x00,   0xF7};
}

inline Bytes statusReply(uint8_t deviceByte, uint8_t status)
{
    return {0xF0, 0x52, 0x00, deviceByte, 0x00, status, 0xF7};
}

// A direct-read reply carrying `data` with its count and checksum.
inline Bytes directReadReply(const Bytes& data, uint8_t deviceByte = 0x6C)
{
    const int count = static_cast<int>(data.size());
    Bytes reply{0xF0, 0x52, 0x00, deviceByte, 0x60, 0x04, 0x30, 0x00, 0x00, 0x00, 0x00};
    ConvertLengthTo7(count, reply.data() + 9);

    Bytes packed(static_cast<size_t>(packedLength(count)));
    Convert87s(packed.data(), static_cast<int>(packed.size()), data.data(), count);
    reply.insert(reply.end(), packed.begin(), packed.end());

    Bytes checksum(5);
    Convert32to7(static_cast<unsigned int>(CalcCrc32(data.data(), count)), checksum.data());
    reply.insert(reply.end(), checksum.begin(), checksum.end());
    reply.push_back(0xF7);
    return reply;
}

inline const Bytes versionOneDotZeroZero{0x31, 0x2E, 0x30, 0x30};

// The tag "1.00" as the device answers a read of its four bytes.
inline const Bytes versionTagReply{0xF0, 0x52, 0x00, 0x6C, 0x60, 0x04, 0x30, 0x00,
                                   0x00, 0x04, 0x00, 0x00, 0x31, 0x2E, 0x30, 0x30,
                                   0x12, 0x25, 0x03, 0x6B, 0x05, 0xF7};

inline Bytes withByte(Bytes message, size_t offset, uint8_t value)
{
    message.at(offset) = value;
    return message;
}
} // namespace testSupport
