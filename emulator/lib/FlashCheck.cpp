/*
 * Checks an emulated flash after an update and reports the first thing that is wrong, with its
 * address. The comparisons walk half-open address ranges taken from the flash map, set against
 * either a factory flash or the image that was sent. Each check returns at its first failure, so
 * one result names one problem even when there are several. Nothing here changes a flash.
 */
#include "emulator/lib/FlashCheck.h"

#include "emulator/lib/FlashMap.h"

#include <algorithm>
#include <cstddef>

namespace emulator
{
namespace
{
juce::String hexAddress(uint64_t address)
{
    // Pads to at least six digits, so 0x1000 prints as 0x001000; a longer address is not cut.
    return "0x" + juce::String::toHexString(static_cast<juce::int64>(address)).paddedLeft('0', 6);
}

// The first address in [start, end) where the two flashes differ, or `end`.
uint32_t firstDifference(const EmulatedFlash& flash, const EmulatedFlash& other, uint32_t start,
                         uint32_t end)
{
    const auto& a = flash.contents();
    const auto& b = other.contents();
    // This form of std::mismatch takes no end for the second range, so both flashes must reach
    // `end`. When nothing differs it stops at `end`, which callers compare against to see a pass.
    const auto found = std::mismatch(a.begin() + static_cast<std::ptrdiff_t>(start),
                                     a.begin() + static_cast<std::ptrdiff_t>(end),
                                     b.begin() + static_cast<std::ptrdiff_t>(start));
    return static_cast<uint32_t>(found.first - a.begin());
}
} // namespace

FlashCheck checkNoStrayWrites(const std::vector<uint32_t>& strayWrites)
{
    if (strayWrites.empty())
        return FlashCheck::pass();
    return FlashCheck::fail("a code packet at " + hexAddress(strayWrites.front()) +
                            " wrote bytes that were not erased in its update (" +
                            juce::String(strayWrites.size()) + " such packets)");
}

FlashCheck checkPcieUntouched(const EmulatedFlash& flash, const EmulatedFlash& factory)
{
    const auto& pcie = pcieRegion();
    const auto end = static_cast<uint32_t>(pcie.end());
    const auto changed = firstDifference(flash, factory, pcie.start, end);
    if (changed == end)
        return FlashCheck::pass();
    return FlashCheck::fail("the Pcie region changed at " + hexAddress(changed));
}

FlashCheck checkRegionHolds(const EmulatedFlash& flash, int regionCode,
                            std::span<const uint8_t> image)
{
    const auto* region = regionWithCode(regionCode);
    if (region == nullptr)
        return FlashCheck::fail("no region has the code " + juce::String(regionCode));
    if (image.size() > region->size)
        return FlashCheck::fail("the image is larger than the " +
                                juce::String(region->name.data()) + " region");
    const auto held = flash.bytes(region->start, region->size);
    // The size check above keeps this walk inside `held`, which is exactly one region long.
    const auto differs = std::mismatch(image.begin(), image.end(), held.begin());
    if (differs.first != image.end())
        return FlashCheck::fail(
            juce::String(region->name.data()) + " differs from the image at " +
            hexAddress(region->start + uint64_t(differs.first - image.begin())));
    // An image that fills the region leaves an empty rest, which passes.
    const auto rest = held.subspan(image.size());
    const auto written =
        std::find_if(rest.begin(), rest.end(), [](uint8_t b) { return b != 0xFF; });
    if (written != rest.end())
        return FlashCheck::fail(
            juce::String(region->name.data()) + " holds bytes after the image at " +
            hexAddress(region->start + image.size() + uint64_t(written - rest.begin())));
    return FlashCheck::pass();
}

FlashCheck checkOnlyRegionsChanged(const EmulatedFlash& flash, const EmulatedFlash& factory,
                                   std::initializer_list<int> regionCodes)
{
    std::vector<std::pair<uint32_t, uint32_t>> allowed;
    // A code without a region adds no allowed range, so it makes the check stricter rather than
    // failing it. Code 0 finds no region either, so the Pcie region cannot be allowed here.
    for (const int code : regionCodes)
        if (const auto* region = regionWithCode(code))
            allowed.emplace_back(region->start, static_cast<uint32_t>(region->end()));
    std::sort(allowed.begin(), allowed.end());

    uint32_t from = 0;
    // An empty range at the end of the flash makes the loop also compare what follows the last
    // allowed region. With one region from 0x10000 to 0x20000, it compares 0 to 0x10000, then
    // 0x20000 to 0x400000.
    allowed.emplace_back(flashSize, flashSize);
    for (const auto& [start, end] : allowed)
    {
        if (start > from)
        {
            const auto changed = firstDifference(flash, factory, from, start);
            if (changed != start)
                return FlashCheck::fail("the flash changed outside the allowed regions at " +
                                        hexAddress(changed));
        }
        // The maximum keeps `from` from moving back when ranges overlap or a code is listed twice.
        from = std::max(from, end);
    }
    return FlashCheck::pass();
}
} // namespace emulator
