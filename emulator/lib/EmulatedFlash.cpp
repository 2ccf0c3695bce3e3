/*
 * Keeps the flash as one array of fixed size that starts erased and can be filled with a factory
 * pattern. Ranges are not checked here, so callers must pass ones that lie inside the flash.
 */
#include "emulator/lib/EmulatedFlash.h"

#include "emulator/lib/FlashMap.h"

#include <algorithm>
#include <cstddef>

namespace emulator
{
EmulatedFlash::EmulatedFlash() : cells(flashSize, 0xFF) {}

EmulatedFlash EmulatedFlash::factory(const std::map<int, StoredTag>& tags)
{
    EmulatedFlash flash;
    for (const auto& region : flashRegions())
    {
        const auto tag = tags.find(region.code);
        const bool leftErased = tag != tags.end() && tag->second == erasedTag;
        if (leftErased)
            continue;
        for (uint32_t address = region.start; address < region.end(); ++address)
            flash.cells[address] = factoryByte(address);
        // Written after the pattern, which would otherwise overwrite it. A region without an entry
        // in `tags` keeps the pattern at its tag address.
        if (tag != tags.end())
            std::copy(tag->second.begin(), tag->second.end(),
                      flash.cells.begin() + static_cast<std::ptrdiff_t>(region.tagAddress()));
    }
    return flash;
}

// The remainder of 255 is at most 254, so 0xFF cannot occur: address 1 gives 131, address 2 gives
// 262 - 255 = 7.
uint8_t EmulatedFlash::factoryByte(uint32_t address)
{
    // A pattern that changes with every byte and never reads as erased.
    return static_cast<uint8_t>((address * 131u + (address >> 9)) % 0xFFu);
}

bool EmulatedFlash::isErased(uint32_t address, uint32_t length) const
{
    const auto range = bytes(address, length);
    return std::all_of(range.begin(), range.end(), [](uint8_t byte) { return byte == 0xFF; });
}

void EmulatedFlash::erase(uint32_t address, uint32_t length)
{
    std::fill_n(cells.begin() + static_cast<std::ptrdiff_t>(address), length, uint8_t{0xFF});
}

// Replaces the old bytes whatever they were, so a caller that cares must ask isErased first.
void EmulatedFlash::program(uint32_t address, std::span<const uint8_t> data)
{
    std::copy(data.begin(), data.end(), cells.begin() + static_cast<std::ptrdiff_t>(address));
}

std::span<const uint8_t> EmulatedFlash::bytes(uint32_t address, uint32_t length) const
{
    return std::span<const uint8_t>(cells).subspan(address, length);
}
} // namespace emulator
