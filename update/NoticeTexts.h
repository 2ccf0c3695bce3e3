#pragma once

// The texts of the two notices that end a run well. The engine shows them; a front that words
// its outcome itself (the command line) takes them from the notice, and its tests from here.
namespace NoticeText
{
inline constexpr const char* nothingToUpdate = "No need to update.";
inline constexpr const char* updateCompleted = "Firmware update completed!";
} // namespace NoticeText
