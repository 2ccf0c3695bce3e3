#pragma once

#include "emulator/lib/EmulatedFlash.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <span>
#include <vector>

namespace emulator
{
// The outcome of one invariant over the device's flash: passed, or what is wrong and where.
struct FlashCheck
{
    bool passed = true;
    juce::String problem;

    explicit operator bool() const { return passed; }
    static FlashCheck pass() { return {}; }
    static FlashCheck fail(const juce::String& why) { return {false, why}; }
};

FlashCheck checkNoStrayWrites(const std::vector<uint32_t>& strayWrites);
FlashCheck checkPcieUntouched(const EmulatedFlash& flash, const EmulatedFlash& factory);
// The region holds the image from its start and nothing (erased bytes) after it.
FlashCheck checkRegionHolds(const EmulatedFlash& flash, int regionCode,
                            std::span<const uint8_t> image);
// Every byte outside the listed regions is as it left the factory.
FlashCheck checkOnlyRegionsChanged(const EmulatedFlash& flash, const EmulatedFlash& factory,
                                   std::initializer_list<int> regionCodes);
} // namespace emulator
