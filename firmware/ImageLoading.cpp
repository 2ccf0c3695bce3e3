#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"
#include "ui/MainComponent.h"

static_assert(firmwareImages.size() == MainComponent::imageCount);

void MainComponent::loadImages()
{
    for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
    {
        const auto& image = firmwareImages[slot];
        const int result = MyMacUtility::loadBinaryData(seams.resources, image.name,
                                                        image.expectedDigest, images[slot]);
        // A missing file is not worth a word: the updater simply leaves that region alone.
        if (result == MyMacUtility::readFailed)
            showError(image.loadFailedText);
        else if (result == MyMacUtility::digestMismatch)
            showError(image.invalidText);

        if (result != MyMacUtility::loaded)
            imageLoaded[slot] = 0;
    }
}
