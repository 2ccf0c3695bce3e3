#include "device/ReplyDecoder.h"

#include "device/DeviceFirmData.h"
#include "device/LinkBuffers.h"
#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"

#include <optional>

namespace
{
constexpr uint8_t universalNonRealTime = LinkProtocol::universalNonRealTime;
constexpr uint8_t statusReplyKind = 0x00;
constexpr uint8_t directReadReplyKind = LinkProtocol::directReadCommand;

// Outcomes made here; a status reply instead passes on the device's own byte.
constexpr int statusAccepted = 0;
constexpr int statusRefused = 1;
constexpr int statusOtherDevice = 100;

// A received SysEx message by message offset (0 is the F0). Its closing F7 is not content, so
// a message cut short never lends its F7 to a field it lacks.
class ReplyBytes
{
public:
    explicit ReplyBytes(std::span<const uint8_t> message)
        : bytes(message.data()), length(static_cast<int>(message.size()))
    {
        if (length > 1 && bytes[length - 1] == 0xF7)
            --length;
    }

    bool holds(int offset) const { return offset >= 0 && offset < length; }
    // Neither at() nor from() checks its offset, so holds() must be asked first. Holding one
    // offset implies all the lower ones.
    uint8_t at(int offset) const { return bytes[offset]; }
    const uint8_t* from(int offset) const { return bytes + offset; }

private:
    const uint8_t* bytes;
    int length;
};

std::optional<int> decodeIdentityReply(const ReplyBytes& reply, std::atomic<int32_t>& deviceId)
{
    constexpr int familyOffset = 6;
    if (!reply.holds(familyOffset) || reply.at(3) != LinkProtocol::generalInformation ||
        reply.at(4) != LinkProtocol::identityReply)
        return std::nullopt;

    // A well-formed identity reply from another device still counts as an answer, so checkID() can
    // report the wrong device instead of running into a time-out.
    int outcome = statusOtherDevice;
    for (int i = 0; i < DeviceFirmData::getDeviceNum(); ++i)
    {
        if (reply.at(familyOffset) == DeviceFirmData::getDeviceId(i))
        {
            // Kept for the builders, which put it into later requests, and for the filter on
            // vendor replies.
            deviceId = DeviceFirmData::getDeviceId(i);
            outcome = statusAccepted;
            break;
        }
    }
    return outcome;
}

std::optional<int> decodeStatusReply(const ReplyBytes& reply)
{
    constexpr int statusOffset = 5;
    if (!reply.holds(statusOffset))
        return std::nullopt;
    return reply.at(statusOffset);
}

bool fitsInReceiveBuffer(int position, int count)
{
    // Subtracting from the size avoids a sum that could overflow: at position 8000 a count of 192
    // fits and 193 does not.
    return position >= 0 && position <= fs_dataSize && count <= fs_dataSize - position;
}

std::optional<int> decodeDirectReadReply(const ReplyBytes& reply)
{
    constexpr int lengthOffset = 9;
    constexpr int dataOffset = 11;
    constexpr int checksumLength = LinkProtocol::checksumLength;

    if (!reply.holds(6))
        return std::nullopt;
    // The frame is a direct-read reply but not the expected kind, so it ends the wait as a refusal
    // rather than being ignored.
    if (reply.at(5) != LinkProtocol::directReadReplyMarker ||
        reply.at(6) != LinkProtocol::directReadKind)
        return statusRefused;
    if (!reply.holds(lengthOffset + 1))
        return std::nullopt;

    const int count = Convert7toLength(reply.from(lengthOffset));
    // The packed size follows from the declared count, so the unpacking writes exactly `count`
    // bytes whatever the message carries after them.
    const int packed = packedLength(count);
    const int checksumOffset = dataOffset + packed;
    // Tests the last checksum byte, and with it the packed data before it, so the reads below stay
    // inside the message.
    if (!reply.holds(checksumOffset + checksumLength - 1))
        return std::nullopt;

    const int position = fs_wp.load();
    if (!fitsInReceiveBuffer(position, count))
        return statusRefused;

    unsigned char* target = fs_data + position;
    // Unpacked in place before the checksum is known, since the checksum covers the unpacked
    // bytes. On a mismatch fs_wp stays put, and the next reply overwrites them.
    Convert78(target, reply.from(dataOffset), packed);
    if (CalcCrc32(target, count) != decodeFiveByteForm(reply.from(checksumOffset)))
        return statusRefused;

    // Moved only after the checksum matched, so the bytes before fs_wp are verified data; a
    // further reply is added behind them.
    fs_wp = position + count;
    return statusAccepted;
}

std::optional<int> decodeVendorReply(const ReplyBytes& reply, int32_t deviceId)
{
    constexpr int kindOffset = 4;
    // deviceId is 0 until an identity reply was accepted, so before that a vendor reply carrying
    // the device's byte 0x6C is ignored.
    if (!reply.holds(kindOffset) || reply.at(3) != deviceId)
        return std::nullopt;

    switch (reply.at(kindOffset))
    {
    case statusReplyKind:
        return decodeStatusReply(reply);
    case directReadReplyKind:
        return decodeDirectReadReply(reply);
    default:
        return std::nullopt;
    }
}
} // namespace

void decodeReply(std::span<const uint8_t> message, ReplyLinkState link)
{
    if (message.empty() || message.front() != 0xF0)
        return;

    const ReplyBytes reply(message);
    if (!reply.holds(1))
        return;

    std::optional<int> outcome;
    if (reply.at(1) == universalNonRealTime)
        outcome = decodeIdentityReply(reply, link.deviceId);
    else if (reply.at(1) == LinkProtocol::makerId)
        outcome = decodeVendorReply(reply, link.deviceId.load());

    if (!outcome.has_value())
        return;
    link.tally.replies.fetch_add(1, std::memory_order_relaxed);
    if (*outcome == statusAccepted)
        link.tally.acceptances.fetch_add(1, std::memory_order_relaxed);
    // Stored last: a worker that sees the outcome also sees the device byte, the data and the
    // tally.
    link.replyStatus.store(*outcome, std::memory_order_release);
}
