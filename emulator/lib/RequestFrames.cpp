/*
 * Recognises the requests addressed to the emulated device and reads packed numbers out of them. A
 * frame is first matched as an identity request, then as a vendor frame for this device, and only
 * then sorted by its command byte. The functions keep no state and look at the caller's bytes in
 * place.
 */
#include "emulator/lib/RequestFrames.h"

#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"

#include <algorithm>

namespace emulator
{
namespace
{
constexpr std::size_t commandOffset = 4;

bool isFramed(FrameBytes frame)
{
    return frame.size() >= 2 && frame.front() == 0xF0 && frame.back() == 0xF7;
}
} // namespace

bool isIdentityRequest(FrameBytes frame, uint8_t midiDeviceId)
{
    return frame.size() == 6 && isFramed(frame) && frame[1] == LinkProtocol::universalNonRealTime &&
           (frame[2] == midiDeviceId || frame[2] == 0x7F) &&
           frame[3] == LinkProtocol::generalInformation &&
           frame[4] == LinkProtocol::identityRequest;
}

bool isVendorRequestFor(FrameBytes frame, uint8_t deviceByte)
{
    // The shortest frame is F0, three header bytes, a command and F7, so a match guarantees that
    // requestKindOf can read the byte at commandOffset.
    return frame.size() >= 6 && isFramed(frame) && frame[1] == LinkProtocol::makerId &&
           frame[2] == 0x00 && frame[3] == deviceByte;
}

std::optional<RequestKind> requestKindOf(FrameBytes frame, uint8_t midiDeviceId, uint8_t deviceByte)
{
    if (isIdentityRequest(frame, midiDeviceId))
        return RequestKind::Identity;
    if (!isVendorRequestFor(frame, deviceByte))
        return std::nullopt;
    switch (frame[commandOffset])
    {
    case LinkProtocol::beginUpdateCommand:
        return RequestKind::BeginUpdate;
    case LinkProtocol::codePacketCommand:
        return RequestKind::CodePacket;
    case LinkProtocol::endUpdateCommand:
        return RequestKind::EndUpdate;
    case LinkProtocol::eraseCommand:
        return RequestKind::Erase;
    case LinkProtocol::directReadCommand:
        return RequestKind::DirectRead;
    default:
        return std::nullopt;
    }
}

bool hasOnlyDataBytes(FrameBytes frame)
{
    // Needs a frame of at least two bytes, as the first and last are stepped over unseen.
    return std::all_of(frame.begin() + 1, frame.end() - 1,
                       [](uint8_t byte) { return byte < 0x80; });
}

uint32_t fiveByteFormAt(FrameBytes frame, std::size_t offset)
{
    // The decoder gets a bare pointer, so the caller must make sure the whole group lies within
    // the frame.
    return decodeFiveByteForm(frame.data() + offset);
}

int twoByteFormAt(FrameBytes frame, std::size_t offset)
{
    return Convert7toLength(frame.data() + offset);
}
} // namespace emulator
