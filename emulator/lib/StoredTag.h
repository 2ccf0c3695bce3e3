#pragma once

#include "device/LinkProtocol.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace emulator
{
// The bytes that name a region's firmware version, where the region keeps them.
using StoredTag = std::array<uint8_t, VersionTag::length>;

// All 0xFF: the tag of a region that holds no firmware (left erased).
inline constexpr StoredTag erasedTag = []
{
    StoredTag tag{};
    tag.fill(0xFF);
    return tag;
}();

// The first characters of `text` that fit a tag, padded with spaces.
constexpr StoredTag versionTag(std::string_view text)
{
    StoredTag tag{};
    tag.fill(' ');
    for (std::size_t i = 0; i < tag.size() && i < text.size(); ++i)
        tag[i] = static_cast<uint8_t>(text[i]);
    return tag;
}
} // namespace emulator
