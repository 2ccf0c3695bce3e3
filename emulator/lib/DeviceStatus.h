#pragma once

#include "device/LinkProtocol.h"

#include <cstdint>

namespace emulator
{
// Status bytes of the device's status replies. The updater knows only 0 and 11; every other
// value is the model's own, one per reason, so that a test can tell why a request was refused.
namespace DeviceStatus
{
inline constexpr uint8_t done = 0x00;
// Begin-update while the device is not in its "Version-up" mode.
inline constexpr uint8_t notInVersionUpMode = LinkProtocol::notInVersionUpModeStatus;
// Erase, code packet or end-update without a begin-update before it.
inline constexpr uint8_t notUpdating = 0x10;
// Wrong length for the command, a byte with bit 7 set, a wrong sub-kind, or a payload longer
// than one packet (4096 bytes).
inline constexpr uint8_t malformed = 0x20;
// The CRC of the unpacked payload does not match the one the packet carries.
inline constexpr uint8_t badChecksum = 0x21;
// The range is empty (erase), leaves the 4 MiB space, falls in the gap or spans two regions.
inline constexpr uint8_t outsideRegions = 0x22;
// The range lies in the Pcie region, which no update may change.
inline constexpr uint8_t protectedRegion = 0x23;
// A code packet whose target bytes are not all erased.
inline constexpr uint8_t notErased = 0x24;
} // namespace DeviceStatus
} // namespace emulator
