#pragma once

#include "emulator/lib/RequestKind.h"

#include <cstdint>
#include <optional>
#include <span>

namespace emulator
{
// Reading the frames the device receives, F0 to F7.
using FrameBytes = std::span<const uint8_t>;

// A universal identity request to `midiDeviceId` or to all devices (0x7F).
bool isIdentityRequest(FrameBytes frame, uint8_t midiDeviceId);

// A vendor frame (F0, maker byte, 00, <deviceByte>, <command> ...) addressed to this device.
bool isVendorRequestFor(FrameBytes frame, uint8_t deviceByte);

// The kind of a request the device knows; empty for anything else.
std::optional<RequestKind> requestKindOf(FrameBytes frame, uint8_t midiDeviceId,
                                         uint8_t deviceByte);

// Every byte between F0 and F7 is a 7-bit data byte.
bool hasOnlyDataBytes(FrameBytes frame);

uint32_t fiveByteFormAt(FrameBytes frame, std::size_t offset);
int twoByteFormAt(FrameBytes frame, std::size_t offset);
} // namespace emulator
