#pragma once

#include "firmware/VersionTag.h"

#include <juce_core/juce_core.h>

#include <array>

// A version tag and its terminating zero.
using TagBytes = std::array<unsigned char, VersionTag::bufferSize>;

// A tag as the report shows it: "-.--" when erased, '?' for a byte that is not printable.
juce::String tagText(const TagBytes& tag);

// The "Version" report: each region's tag on the device beside the tag of its image.
class VersionReport
{
public:
    // An erased tag (first byte 0xFF) on either side is shown as "-.--".
    void set(int region, const TagBytes& deviceTag, const TagBytes& imageTag);

    juce::String text() const;

    // One line's versions as the report shows them, by image slot.
    juce::String deviceVersion(int slot) const { return lines[static_cast<size_t>(slot)].device; }
    juce::String imageVersion(int slot) const { return lines[static_cast<size_t>(slot)].image; }

private:
    struct Line
    {
        juce::String device = VersionTag::unavailable;
        juce::String image = VersionTag::unavailable;
    };
    std::array<Line, 5> lines; // BOOT, MAIN, UPDATER, DSP, CPLD
};
