#pragma once

// MD5 digests of the shipped firmware images, written by resources/generate-images.py.
// Regenerate the images and this file together; never edit one without the other.
namespace ImageDigests
{
inline constexpr const char* boot = "71da7b31e04acf2690d1a6cc0ee0cf09";
inline constexpr const char* system = "96ee082c94b2a2ed8d651567850df2af";
inline constexpr const char* subSystem = "ac33b935a82484c6223bca41ec3aa64a";
inline constexpr const char* dsp = "9ff2139bc60baa59d43a6c5f0df46505";
inline constexpr const char* cpld = "b7d4445dfe3685d49d6a4080271b7915";
} // namespace ImageDigests
