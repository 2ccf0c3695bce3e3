#pragma once

#include "device/LinkProtocol.h"

namespace VersionTag
{
// Stands for a version that is not available.
inline constexpr char unavailable[] = "-.--";
static_assert(sizeof(unavailable) == bufferSize);
} // namespace VersionTag
