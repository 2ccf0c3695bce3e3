#include "firmware/FirmwareImageSet.h"
#include "firmware/FirmwareImages.h"
#include "firmware/VersionTag.h"

#include <cstring>

int FirmwareImageSet::getRomVersion(int region, unsigned char* tag) const
{
    const int slot = imageSlotForRegion(region);
    if (slot < 0)
        return -1;

    const auto index = static_cast<size_t>(slot);
    const auto& image = images[index];
    // An image too short to hold a tag can only come from a wrong digest in the table; it
    // must not make us read outside the image.
    const bool hasTag = imageLoaded[index] == 1 && image.getSize() >= VersionTag::distanceFromEnd;
    const void* source = hasTag ? static_cast<const char*>(image.getData()) + image.getSize() -
                                      VersionTag::distanceFromEnd
                                : VersionTag::unavailable;
    std::memcpy(tag, source, VersionTag::length);
    tag[VersionTag::length] = 0;
    return 0;
}
