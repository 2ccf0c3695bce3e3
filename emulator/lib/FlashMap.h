#pragma once

#include "device/LinkProtocol.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace emulator
{
// The device's 4 MiB flash space and its regions, taken from DeviceFirmData.
inline constexpr uint32_t flashSize = 0x400000;

struct FlashRegion
{
    std::string_view name;
    int code = 0; // the RomRegion code; 0 for the Pcie region, which has none
    uint32_t start = 0;
    uint32_t size = 0;

    uint64_t end() const { return uint64_t{start} + size; }
    uint32_t tagAddress() const
    {
        return start + size - static_cast<uint32_t>(VersionTag::distanceFromEnd);
    }
    bool isPcie() const { return code == 0; }
    // An empty range counts as inside when its address is.
    bool holds(uint32_t address, uint64_t length) const
    {
        return address >= start && address < end() && address + length <= end();
    }
};

const std::array<FlashRegion, 6>& flashRegions();

// The one region that holds the whole range, or null (gap, outside the space, two regions).
const FlashRegion* regionHolding(uint32_t address, uint64_t length);

const FlashRegion* regionWithCode(int code);

const FlashRegion& pcieRegion();
} // namespace emulator
