#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The four bytes that name a region's firmware version, 32 bytes before the region's end.
using VersionTag = std::array<uint8_t, 4>;

// Four 0xFF bytes: the tag of a region that holds no firmware (left erased).
inline constexpr VersionTag erasedTag{0xFF, 0xFF, 0xFF, 0xFF};

// The first four characters of `text`, padded with spaces.
constexpr VersionTag versionTag(std::string_view text)
{
    VersionTag tag{' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < tag.size() && i < text.size(); ++i)
        tag[i] = static_cast<uint8_t>(text[i]);
    return tag;
}
