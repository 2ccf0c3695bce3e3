#pragma once

#include <cstdint>
#include <string>

// What the progress bar shows, the same in the window, the page and the command line.
namespace ProgressBarText
{
// How much of the update's `total` bytes is written, from 0 to 1. With nothing to write at all,
// the one accepted empty packet completes the update: a total of 0 shows a full bar.
double writtenFraction(int32_t done, int32_t total);

// The whole-number percentage over the fill, e.g. "20%"; nothing for a value outside 0 to 1.
std::string percentage(double fraction);

// The fill stands this many pixels inside the bar's edge on every side.
inline constexpr int fillInset = 1;
} // namespace ProgressBarText
