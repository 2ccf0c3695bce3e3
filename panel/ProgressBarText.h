#pragma once

#include <string>

// What the progress bar shows, the same in the window and in the page.
namespace ProgressBarText
{
// The whole-number percentage over the fill, e.g. "20%"; nothing for a value outside 0 to 1.
std::string percentage(double fraction);

// The fill stands this many pixels inside the bar's edge on every side.
inline constexpr int fillInset = 1;
} // namespace ProgressBarText
