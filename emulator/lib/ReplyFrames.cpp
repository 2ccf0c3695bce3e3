#include "emulator/lib/ReplyFrames.h"

#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"

namespace emulator
{
namespace
{
constexpr uint8_t manufacturerId = LinkProtocol::makerId;

void appendFiveByteForm(SysExFrame& frame, unsigned int value)
{
    unsigned char groups[LinkProtocol::checksumLength];
    Convert32to7(value, groups);
    frame.insert(frame.end(), std::begin(groups), std::end(groups));
}
} // namespace

SysExFrame identityReply(uint8_t midiDeviceId, uint8_t familyByte)
{
    // Universal identity reply: manufacturer, family (low, high), member (low, high), and a
    // four-byte software revision.
    // clang-format off
    return {0xF0, LinkProtocol::universalNonRealTime, midiDeviceId,
            LinkProtocol::generalInformation, LinkProtocol::identityReply,
            manufacturerId, familyByte, 0x00, 0x00, 0x00,
            0x01, 0x00, 0x00, 0x00,
            0xF7};
    // clang-format on
}

SysExFrame statusReply(uint8_t deviceByte, uint8_t status)
{
    return {0xF0, manufacturerId, 0x00, deviceByte, 0x00, status, 0xF7};
}

std::optional<uint8_t> statusOf(const SysExFrame& reply)
{
    constexpr std::size_t kindOffset = 4;
    constexpr std::size_t statusOffset = 5;
    if (reply.size() <= statusOffset + 1 || reply[1] != manufacturerId || reply[kindOffset] != 0x00)
        return std::nullopt;
    return reply[statusOffset];
}

SysExFrame directReadReply(uint8_t deviceByte, std::span<const uint8_t> data)
{
    std::vector<unsigned char> unpacked(data.begin(), data.end());
    const int length = static_cast<int>(unpacked.size());

    // clang-format off
    SysExFrame frame{0xF0, manufacturerId, 0x00, deviceByte, LinkProtocol::directReadCommand,
                     LinkProtocol::directReadReplyMarker, LinkProtocol::directReadKind,
                     0x00, 0x00};
    // clang-format on
    unsigned char lengthForm[2];
    ConvertLengthTo7(length, lengthForm);
    // Byte by byte: GCC 12 wrongly warns (-Warray-bounds) on a range insert into the frame just
    // built from its initialiser list.
    for (const auto byte : lengthForm)
        frame.push_back(byte);

    std::vector<unsigned char> packed(static_cast<std::size_t>(packedLength(length)));
    Convert87s(packed.data(), static_cast<int>(packed.size()), unpacked.data(), length);
    frame.insert(frame.end(), packed.begin(), packed.end());

    appendFiveByteForm(frame, static_cast<unsigned int>(CalcCrc32(unpacked.data(), length)));
    frame.push_back(0xF7);
    return frame;
}
} // namespace emulator
