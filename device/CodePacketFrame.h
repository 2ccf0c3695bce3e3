#pragma once

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"
#include "platform/MidiPorts.h"

#include <cstddef>

// The longest message the updater sends: a code packet carrying a whole packet of payload.
// Buffers on its way to the device are checked against it where they are declared.
namespace CodePacketFrame
{
// Vendor head (4), address in the five-byte form (5), payload length in the two-byte form (2).
inline constexpr int headLength = 11;

// The body the builders write into the send buffer for `payload` bytes: head, packed payload and
// checksum.
constexpr int bodyLength(int payload)
{
    return headLength + packedLength(payload) + LinkProtocol::checksumLength;
}

// On the wire the framing adds the F0 before the body and the F7 after it.
constexpr size_t frameBytes(int payload)
{
    return static_cast<size_t>(bodyLength(payload)) + 2;
}

inline constexpr int largestBodyLength = bodyLength(DeviceFirmData::getPacketSize());
inline constexpr size_t largestFrameBytes = frameBytes(DeviceFirmData::getPacketSize());

static_assert(largestBodyLength <= DeviceFirmData::getSizeSendbuffer(),
              "the send buffer holds the longest code packet");
static_assert(largestFrameBytes <= MidiOutputPort::longestWholeMessage,
              "every output passes the longest code packet on whole");
} // namespace CodePacketFrame
