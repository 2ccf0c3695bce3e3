#pragma once

#include "emulator/lib/StoredTag.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace emulator
{
// The bytes of the 4 MiB flash. Erased bytes read 0xFF.
class EmulatedFlash
{
public:
    EmulatedFlash();

    // Factory firmware: every region holds deterministic content that is never 0xFF, with the
    // tag of its code at its tag address; a region whose tag is `erasedTag` is left erased, as
    // an interrupted update leaves it. The Pcie region always holds content; the gap stays erased.
    static EmulatedFlash factory(const std::map<int, StoredTag>& tags);

    static uint8_t factoryByte(uint32_t address);

    bool isErased(uint32_t address, uint32_t length) const;
    void erase(uint32_t address, uint32_t length);
    void program(uint32_t address, std::span<const uint8_t> data);
    std::span<const uint8_t> bytes(uint32_t address, uint32_t length) const;
    const std::vector<uint8_t>& contents() const { return cells; }

private:
    std::vector<uint8_t> cells;
};
} // namespace emulator
