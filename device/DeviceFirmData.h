#pragma once

#include <cstdint>

// Region codes name one flash region at a time; they are never combined.
namespace RomRegion
{
enum : int
{
    Boot = 1,
    System = 2,
    SubSystem = 4,
    Dsp = 16,
    Cpld = 32,
};
} // namespace RomRegion

// Every constant that ties the updater to the one supported device, and its flash map.
class DeviceFirmData
{
public:
    DeviceFirmData() = delete;

    static int getDeviceNum() { return 1; }
    static uint8_t getDeviceId(int index) { return index == 0 ? 0x6C : 0; }
    static constexpr int getPacketSize() { return 4096; }
    static constexpr int getSizeSendbuffer() { return 65536; }

    static uint32_t getBootRomDataAddress() { return 0x000000; }
    static uint32_t getBootRomDataSize() { return 0x020000; }
    static uint32_t getPcieRomDataAddress() { return 0x020000; }
    static uint32_t getPcieRomDataSize() { return 0x020000; }
    static uint32_t getSubSystemRomDataAddress() { return 0x040000; }
    static uint32_t getSubSystemRomDataSize() { return 0x100000; }
    static uint32_t getSystemRomDataAddress() { return 0x140000; }
    static uint32_t getSystemRomDataSize() { return 0x100000; }
    static uint32_t getDspRomDataAddress() { return 0x240000; }
    static uint32_t getDspRomDataSize() { return 0x09B000; }
    static uint32_t getCpldRomDataAddress() { return 0x3DB000; }
    static uint32_t getCpldRomDataSize() { return 0x025000; }
};

// Start and size of a region by its code; false for anything that is not a region code.
struct RomRegionSpan
{
    uint32_t address = 0;
    uint32_t size = 0;
};

inline bool findRomRegion(int region, RomRegionSpan& span)
{
    switch (region)
    {
    case RomRegion::Boot:
        span = {DeviceFirmData::getBootRomDataAddress(), DeviceFirmData::getBootRomDataSize()};
        return true;
    case RomRegion::System:
        span = {DeviceFirmData::getSystemRomDataAddress(), DeviceFirmData::getSystemRomDataSize()};
        return true;
    case RomRegion::SubSystem:
        span = {DeviceFirmData::getSubSystemRomDataAddress(),
                DeviceFirmData::getSubSystemRomDataSize()};
        return true;
    case RomRegion::Dsp:
        span = {DeviceFirmData::getDspRomDataAddress(), DeviceFirmData::getDspRomDataSize()};
        return true;
    case RomRegion::Cpld:
        span = {DeviceFirmData::getCpldRomDataAddress(), DeviceFirmData::getCpldRomDataSize()};
        return true;
    default:
        return false;
    }
}
