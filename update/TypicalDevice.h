#pragma once

#include <chrono>

// How long a real QTR-4 takes, as far as the updater can foresee it: the estimate the person sees
// before an update, and the emulator's realistic timing (docs/performance.md gives the reasoning
// behind each figure).
namespace typicalDevice
{
// USB full speed, USB-MIDI class: a 64-byte bulk packet holds sixteen 4-byte event packets of
// three SysEx bytes each (48 bytes); bulk transfers carry at most 19 such packets per 1 ms frame.
inline constexpr double sysExBytesPerBulkPacket = 48.0;
inline constexpr double bulkPacketsPerSecondOnePerFrame = 1000.0;
inline constexpr double bulkPacketsPerSecondBusCeiling = 19.0 * 1000.0;

// A small controller services its bulk endpoint once per USB frame.
inline constexpr double wireBytesPerSecond =
    sysExBytesPerBulkPacket * bulkPacketsPerSecondOnePerFrame;

// Serial NOR flash: a 64 KiB block erase takes 150 ms typical (so 150 / 16 per 4 KiB) and a
// 256-byte page program 0.7 ms typical (16 pages per 4096-byte packet).
inline constexpr auto eraseTimePer4KiB = std::chrono::microseconds(150'000 / 16);
inline constexpr auto programTimePerPacket = std::chrono::microseconds(16 * 700);
} // namespace typicalDevice
