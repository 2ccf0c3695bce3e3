/*
 * Builds the engine around its link and fills its image set, showing a problem with an image as an
 * error box on the link.
 */
#include "update/UpdateEngine.h"

UpdateEngine::UpdateEngine(Sleeper& sleeperToUse, std::function<bool()> stopToObey,
                           UpdateListener& listenerToTell)
    : sleeper(sleeperToUse), listener(listenerToTell),
      deviceLink(sleeperToUse, std::move(stopToObey), listenerToTell)
{
}

void UpdateEngine::loadImages(const ResourceLocator& resources)
{
    // A slot whose image is refused does not end the loop; the later slots are still tried.
    for (int slot = 0; slot < FirmwareImageSet::imageCount; ++slot)
        loadImage(resources, slot);
}

void UpdateEngine::loadImage(const ResourceLocator& resources, int slot)
{
    firmware.loadImage(resources, slot,
                       [this](const char* text)
                       { deviceLink.showError(text, NoticeKind::imageProblem); });
}
