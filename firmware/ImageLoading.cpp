#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"
#include "update/UpdateEngine.h"

static_assert(firmwareImages.size() == UpdateEngine::imageCount);

void UpdateEngine::loadImages(const ResourceLocator& resources)
{
    for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
    {
        const auto& image = firmwareImages[slot];
        const int result =
            MyMacUtility::loadBinaryData(resources, image.name, image.expectedDigest, images[slot]);
        // A missing file is not worth a word: the updater simply leaves that region alone.
        if (result == MyMacUtility::readFailed)
            showError(image.loadFailedText, NoticeKind::imageProblem);
        else if (result == MyMacUtility::digestMismatch)
            showError(image.invalidText, NoticeKind::imageProblem);

        if (result != MyMacUtility::loaded)
            imageLoaded[slot] = 0;
    }
}
