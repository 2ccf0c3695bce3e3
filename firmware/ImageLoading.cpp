#include "firmware/FirmwareImageSet.h"
#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"

// Table and arrays share the slot index, so a longer table would write past the arrays.
static_assert(firmwareImages.size() == FirmwareImageSet::imageCount);

void FirmwareImageSet::loadImage(const ResourceLocator& resources, int slot,
                                 const std::function<void(const char* text)>& problem)
{
    const auto index = static_cast<size_t>(slot);
    const auto& image = firmwareImages.at(index);
    const int result =
        MyMacUtility::loadBinaryData(resources, image.name, image.expectedDigest, images[index]);
    if (result == MyMacUtility::readFailed)
        problem(image.loadFailedText);
    else if (result == MyMacUtility::digestMismatch)
        problem(image.invalidText);

    if (result != MyMacUtility::loaded)
        imageLoaded[index] = 0;
}
