#pragma once

#include "device/LinkProtocol.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace emulator
{
// The complete SysEx frames the device sends, F0 to F7.
using SysExFrame = std::vector<uint8_t>;

SysExFrame identityReply(uint8_t midiDeviceId, uint8_t familyByte);
SysExFrame statusReply(uint8_t deviceByte, uint8_t status);
SysExFrame directReadReply(uint8_t deviceByte, std::span<const uint8_t> data);

// The status byte of a status reply; no value for any other frame.
std::optional<uint8_t> statusOf(const SysExFrame& reply);

// Offsets a fault rewrites in a sent reply.
inline constexpr std::size_t identityFamilyOffset = 6;
inline constexpr std::size_t vendorDeviceByteOffset = 3;
// The first checksum byte of a direct-read reply, counted from its end (F7 last).
inline constexpr std::size_t directReadChecksumFromEnd = LinkProtocol::checksumLength + 1;
} // namespace emulator
