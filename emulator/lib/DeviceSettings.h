#pragma once

#include "device/DeviceFirmData.h"
#include "emulator/lib/StoredTag.h"
#include "emulator/lib/TimingModel.h"

#include <cstdint>
#include <map>

namespace emulator
{
// What the emulated device is when it is switched on.
struct DeviceSettings
{
    bool versionUpMode = true;
    // Offset 6 of the identity reply; the supported device reports 108.
    uint8_t familyByte = 0x6C;
    // The byte at offset 3 of the vendor frames it answers and sends.
    uint8_t deviceByte = 0x6C;
    // Offset 2 of the identity reply; the device also answers identity requests sent to 0x7F.
    uint8_t midiDeviceId = 0x00;
    // Factory version tags by RomRegion code.
    std::map<int, StoredTag> factoryTags{{RomRegion::Boot, versionTag("1.00")},
                                         {RomRegion::System, versionTag("1.00")},
                                         {RomRegion::SubSystem, versionTag("1.00")},
                                         {RomRegion::Dsp, versionTag("1.00")},
                                         {RomRegion::Cpld, versionTag("1.00")}};
    // A code packet for bytes that already hold exactly its data: some devices accept it as done
    // without programming; the default device refuses it as not erased.
    bool acceptsSameBytesAgain = false;
    TimingModel timing;
};
} // namespace emulator
