#pragma once

#include "device/LinkNoticeTexts.h" // transferError

// The texts of the two notices that end a run well, and of the transfer error. The engine shows
// them; a front that words its outcome itself (the command line) takes them from the notice, and
// its tests (and the page's own words about a run) from here.
namespace NoticeText
{
inline constexpr const char* nothingToUpdate = "No need to update.";
inline constexpr const char* updateCompleted = "Firmware update completed!";
} // namespace NoticeText
