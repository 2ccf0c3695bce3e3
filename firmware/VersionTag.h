#pragma once

#include <cstddef>

// A version tag is four bytes naming a firmware version, kept 32 bytes before the end of a
// region (and of its image), and handed around as a five-byte buffer ending in zero.
namespace VersionTag
{
inline constexpr size_t length = 4;
inline constexpr size_t bufferSize = length + 1;
inline constexpr size_t distanceFromEnd = 32;

// Stands for a version that is not available.
inline constexpr char unavailable[] = "-.--";
static_assert(sizeof(unavailable) == bufferSize);
} // namespace VersionTag
