#include "emulator/lib/RequestFrames.h"

#include "device/SysExCodecs.h"

#include <algorithm>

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
    return frame.size() == 6 && isFramed(frame) && frame[1] == 0x7E &&
           (frame[2] == midiDeviceId || frame[2] == 0x7F) && frame[3] == 0x06 && frame[4] == 0x01;
}

bool isVendorRequestFor(FrameBytes frame, uint8_t deviceByte)
{
    return frame.size() >= 6 && isFramed(frame) && frame[1] == 0x52 && frame[2] == 0x00 &&
           frame[3] == deviceByte;
}

std::optional<RequestKind> requestKindOf(FrameBytes frame, uint8_t midiDeviceId, uint8_t deviceByte)
{
    if (isIdentityRequest(frame, midiDeviceId))
        return RequestKind::Identity;
    if (!isVendorRequestFor(frame, deviceByte))
        return std::nullopt;
    switch (frame[commandOffset])
    {
    case 0x01:
        return RequestKind::BeginUpdate;
    case 0x02:
        return RequestKind::CodePacket;
    case 0x04:
        return RequestKind::EndUpdate;
    case 0x0A:
        return RequestKind::Erase;
    case 0x60:
        return RequestKind::DirectRead;
    default:
        return std::nullopt;
    }
}

bool hasOnlyDataBytes(FrameBytes frame)
{
    return std::all_of(frame.begin() + 1, frame.end() - 1,
                       [](uint8_t byte) { return byte < 0x80; });
}

uint32_t fiveByteFormAt(FrameBytes frame, std::size_t offset)
{
    return decodeFiveByteForm(frame.data() + offset);
}

int twoByteFormAt(FrameBytes frame, std::size_t offset)
{
    return Convert7toLength(frame.data() + offset);
}
