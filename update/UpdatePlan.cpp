/*
 * Compares version tags and turns the differences into an ordered list of erase and write steps.
 * The first pass asks the device for its tags; the second goes through the regions in the order
 * they are to be written. No erase or write is sent from here.
 */
#include "update/UpdatePlan.h"

#include "device/LinkProtocol.h"
#include "firmware/FirmwareImages.h"
#include "update/UpdateEngine.h"

#include <array>
#include <cstring>

namespace
{
// Pass only regions that have an image slot: a negative slot would wrap to a huge index.
size_t slotOf(int region)
{
    return static_cast<size_t>(imageSlotForRegion(region));
}
} // namespace

std::optional<UpdatePlan> UpdateEngine::createRomProcessList()
{
    UpdatePlan plan;

    // System is always rewritten; the others only when the device holds another version.
    std::array<PlannedRegion, imageCount> seen{};
    for (const int region :
         {RomRegion::SubSystem, RomRegion::Boot, RomRegion::Dsp, RomRegion::Cpld})
    {
        auto& entry = seen[slotOf(region)];
        firmware.getRomVersion(region, entry.imageTag.data());
        if (deviceLink.getDeviceVersion(region, entry.deviceTag.data()) < 0)
            return std::nullopt;
        entry.deviceTagRead = true;
        // The tags are compared for equality, not order, so a newer version on the device is
        // replaced too.
        entry.rewritten =
            std::memcmp(entry.imageTag.data(), entry.deviceTag.data(), VersionTag::length) != 0;
    }
    firmware.getRomVersion(RomRegion::System, seen[slotOf(RomRegion::System)].imageTag.data());
    seen[slotOf(RomRegion::System)].rewritten = true;

    for (const int region : {RomRegion::SubSystem, RomRegion::Boot, RomRegion::System,
                             RomRegion::Dsp, RomRegion::Cpld})
    {
        const auto slot = slotOf(region);
        auto& entry = seen[slot];
        entry.region = region;
        // A region whose image is not loaded stays in the list but gets no steps, so it is not
        // erased without data to replace it.
        entry.rewritten = entry.rewritten && firmware.isLoaded(static_cast<int>(slot));
        plan.regions.push_back(entry);
        if (!entry.rewritten)
            continue;
        RomRegionSpan span;
        findRomRegion(region, span);
        const auto& image = firmware.getImage(static_cast<int>(slot));
        // The erase has to precede its write. The write step points into the image's own memory,
        // so the images must stay loaded and unchanged until the plan has been applied.
        plan.steps.push_back({0, span.address, span.size, nullptr, 0, region});
        plan.steps.push_back({1, span.address, span.size,
                              static_cast<const unsigned char*>(image.getData()),
                              static_cast<uint32_t>(image.getSize()), region});
        plan.totalBytes += static_cast<int32_t>(image.getSize());
    }
    return plan;
}
