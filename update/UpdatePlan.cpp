#include "device/LinkProtocol.h"
#include "firmware/FirmwareImages.h"
#include "ui/MainComponent.h"

#include <array>
#include <cstring>

namespace
{
size_t slotOf(int region)
{
    return static_cast<size_t>(imageSlotForRegion(region));
}
} // namespace

int MainComponent::createRomProcessList()
{
    processList.clear();
    totalBytes = 0;

    // System is always rewritten; the others only when the device holds another version.
    std::array<bool, imageCount> differs{};
    for (const int region :
         {RomRegion::SubSystem, RomRegion::Boot, RomRegion::Dsp, RomRegion::Cpld})
    {
        unsigned char imageTag[VersionTag::bufferSize] = {};
        unsigned char deviceTag[VersionTag::bufferSize] = {};
        getRomVersion(region, imageTag);
        if (getDeviceVersion(region, deviceTag) < 0)
            return -1;
        differs[slotOf(region)] = std::memcmp(imageTag, deviceTag, VersionTag::length) != 0;
    }
    differs[slotOf(RomRegion::System)] = true;

    for (const int region : {RomRegion::SubSystem, RomRegion::Boot, RomRegion::System,
                             RomRegion::Dsp, RomRegion::Cpld})
    {
        const auto slot = slotOf(region);
        if (imageLoaded[slot] == 0 || !differs[slot])
            continue;
        RomRegionSpan span;
        findRomRegion(region, span);
        const auto& image = images[slot];
        processList.add({0, span.address, span.size, nullptr, 0});
        processList.add({1, span.address, span.size,
                         static_cast<const unsigned char*>(image.getData()),
                         static_cast<uint32_t>(image.getSize())});
        totalBytes += static_cast<int32_t>(image.getSize());
    }
    return 0;
}
