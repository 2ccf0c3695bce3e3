#pragma once

#include "device/LinkProtocol.h"
#include "emulator/lib/StoredTag.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace testSupport
{
// The version tag an image carries, as a device holding that image would hold it.
inline emulator::StoredTag tagOfImage(const juce::MemoryBlock& image)
{
    emulator::StoredTag tag{};
    std::memcpy(tag.data(),
                static_cast<const uint8_t*>(image.getData()) + image.getSize() -
                    VersionTag::distanceFromEnd,
                tag.size());
    return tag;
}
} // namespace testSupport
