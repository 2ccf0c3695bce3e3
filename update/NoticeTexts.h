#pragma once

#include "device/LinkNoticeTexts.h" // the failures' texts

// The texts of the engine's notices. The engine shows them; a front that words its outcome itself
// (the command line) takes them from the notice, and its tests (and the page's own words about a
// run) from here.
namespace NoticeText
{
inline constexpr const char* nothingToUpdate = "No need to update.";
inline constexpr const char* updateCompleted = "Firmware update completed!";
inline constexpr const char* nothingToUpdateTitle = "Latest Version";
inline constexpr const char* versionReportTitle = "Version";
} // namespace NoticeText
