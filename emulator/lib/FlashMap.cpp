/*
 * Builds one table of the flash regions from DeviceFirmData and answers lookups by address range
 * or by code. The lookups scan that table and return pointers or references into it, or null when
 * no region fits.
 */
#include "emulator/lib/FlashMap.h"

#include "device/DeviceFirmData.h"

namespace emulator
{
const std::array<FlashRegion, 6>& flashRegions()
{
    // Built on the first call and kept until the program ends, so callers may hold on to a
    // returned region.
    static const std::array<FlashRegion, 6> regions{{
        {"Boot", RomRegion::Boot, DeviceFirmData::getBootRomDataAddress(),
         DeviceFirmData::getBootRomDataSize()},
        {"Pcie", 0, DeviceFirmData::getPcieRomDataAddress(), DeviceFirmData::getPcieRomDataSize()},
        {"SubSystem", RomRegion::SubSystem, DeviceFirmData::getSubSystemRomDataAddress(),
         DeviceFirmData::getSubSystemRomDataSize()},
        {"System", RomRegion::System, DeviceFirmData::getSystemRomDataAddress(),
         DeviceFirmData::getSystemRomDataSize()},
        {"Dsp", RomRegion::Dsp, DeviceFirmData::getDspRomDataAddress(),
         DeviceFirmData::getDspRomDataSize()},
        {"Cpld", RomRegion::Cpld, DeviceFirmData::getCpldRomDataAddress(),
         DeviceFirmData::getCpldRomDataSize()},
    }};
    return regions;
}

const FlashRegion* regionHolding(uint32_t address, uint64_t length)
{
    for (const auto& region : flashRegions())
        if (region.holds(address, length))
            return &region;
    return nullptr;
}

const FlashRegion* regionWithCode(int code)
{
    // Pcie carries code 0 as a placeholder, so asking for 0 must give null, not Pcie.
    for (const auto& region : flashRegions())
        if (region.code == code && code != 0)
            return &region;
    return nullptr;
}

const FlashRegion& pcieRegion()
{
    // Relies on Pcie being the second entry of the table.
    return flashRegions()[1];
}
} // namespace emulator
