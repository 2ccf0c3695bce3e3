#pragma once

#include "device/LinkNoticeTexts.h"

#include <cstdint>
#include <string>

// The words of the updater's panel, the same in the window and in the web page.
namespace PanelText
{
inline constexpr const char* inputListName = "Input Device";
inline constexpr const char* inputListCaption = "Input Device:";
inline constexpr const char* outputListName = "Output Device";
inline constexpr const char* outputListCaption = "Output Device:";
inline constexpr const char* execute = "Execute";
inline constexpr const char* exit = "Exit";
inline constexpr const char* rescan = "Rescan Device";
inline constexpr const char* versionCheck = "Version Check";
inline constexpr const char* noDeviceHint = "Connect the QTR-4 and press Rescan Device.";
inline constexpr const char* updateComplete = "Complete!";
// Reported in the link's "ERROR" box, as every other failure is.
inline constexpr const char* inputWillNotOpen = "Can't open MIDI In device.";
inline constexpr const char* outputWillNotOpen = "Can't open MIDI Out device.";

// The counter beside the progress bar, e.g. "4096/1048576".
inline std::string byteCount(int32_t done, int32_t total)
{
    return std::to_string(done) + "/" + std::to_string(total);
}
} // namespace PanelText
