/*
 * Fills each image slot from the table entry with the same index, reporting unusable files through
 * `problem`.
 */
#include "firmware/FirmwareImageSet.h"
#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"

// Table and arrays share the slot index, so a longer table would write past the arrays.
static_assert(firmwareImages.size() == FirmwareImageSet::imageCount);

void FirmwareImageSet::loadImages(const ResourceLocator& resources,
                                  const std::function<void(const char* text)>& problem)
{
    for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
    {
        const auto& image = firmwareImages[slot];
        const int result =
            MyMacUtility::loadBinaryData(resources, image.name, image.expectedDigest, images[slot]);
        if (result == MyMacUtility::readFailed)
            problem(image.loadFailedText);
        else if (result == MyMacUtility::digestMismatch)
            problem(image.invalidText);

        // A missing file also ends up here, without a message.
        if (result != MyMacUtility::loaded)
            imageLoaded[slot] = 0;
    }
}
