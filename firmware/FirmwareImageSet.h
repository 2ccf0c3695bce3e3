#pragma once

#include "platform/ResourceLocator.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

namespace testSupport
{
class MainComponentProbe;
}

// The five shipped images, each found, checked against its digest and loaded once, and the
// version tag each carries.
class FirmwareImageSet
{
public:
    static constexpr int imageCount = 5;

    // Loads the image in `slot`; `problem` is told the text of one that cannot be used. A missing
    // file is not worth a word. Either way the updater leaves that region alone.
    void loadImage(const ResourceLocator& resources, int slot,
                   const std::function<void(const char* text)>& problem);
    int getRomVersion(int region, unsigned char* tag) const;
    const juce::MemoryBlock& getImage(int slot) const { return images[static_cast<size_t>(slot)]; }
    bool isLoaded(int slot) const { return imageLoaded[static_cast<size_t>(slot)] != 0; }

private:
    friend class testSupport::MainComponentProbe; // tests reach the images through it

    std::array<juce::MemoryBlock, imageCount> images;
    std::array<uint8_t, imageCount> imageLoaded{1, 1, 1, 1, 1};
};
