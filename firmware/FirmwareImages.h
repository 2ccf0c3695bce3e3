#pragma once

#include "device/DeviceFirmData.h"
#include "firmware/ImageDigests.h"

#include <array>
#include <cstddef>

// One shipped firmware image: its file name (without the extension), the region it is written
// to and that region's label (as the fronts name it to the user), the digest it must have, and
// what the user is told when it cannot be used.
struct FirmwareImage
{
    const char* name;
    int region;
    const char* label;
    const char* expectedDigest;
    const char* loadFailedText;
    const char* invalidText;
};

// In slot order: the slot indexes the panel's images and their loaded flags.
inline constexpr std::array<FirmwareImage, 5> firmwareImages{{
    {"K905BOOT", RomRegion::Boot, "BOOT", ImageDigests::boot, "Failed to load Boot file.",
     "Invalid Boot file."},
    {"K905MAIN", RomRegion::System, "MAIN", ImageDigests::system, "Failed to load System file.",
     "Invalid System file."},
    {"K905UPDATER", RomRegion::SubSystem, "UPDATER", ImageDigests::subSystem,
     "Failed to load Update-System file.", "Invalid SubSystem file."},
    {"K905DSP", RomRegion::Dsp, "DSP", ImageDigests::dsp, "Failed to load Dsp file.",
     "Invalid DSP file."},
    {"K902CPLD", RomRegion::Cpld, "CPLD", ImageDigests::cpld, "Failed to load CPLD file.",
     "Invalid CPLD file."},
}};

// The slot of the image written to `region`, or -1 when `region` is not a region code.
constexpr int imageSlotForRegion(int region)
{
    for (std::size_t slot = 0; slot < firmwareImages.size(); ++slot)
        if (firmwareImages[slot].region == region)
            return static_cast<int>(slot);
    return -1;
}

// The label of `region` ("BOOT", "MAIN", "UPDATER", "DSP" or "CPLD"), or "?" when `region` is not
// a region code.
constexpr const char* regionLabel(int region)
{
    const int slot = imageSlotForRegion(region);
    return slot < 0 ? "?" : firmwareImages[static_cast<std::size_t>(slot)].label;
}
