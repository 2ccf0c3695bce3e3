#pragma once

#include "emulator/lib/TimingModel.h"

#include <chrono>

// How long a real QTR-4 needs, for the benchmarks and the emulator's --realistic. The reasoning
// behind each figure is in docs/performance.md.
namespace deviceTimings
{
using namespace std::chrono_literals;

// USB full speed, USB-MIDI class: a 64-byte bulk packet holds sixteen 4-byte event packets of
// three SysEx bytes each (48 bytes); bulk transfers carry at most 19 such packets per 1 ms frame.
constexpr double sysExBytesPerBulkPacket = 48.0;
constexpr double bulkPacketsPerSecondOnePerFrame = 1000.0;
constexpr double bulkPacketsPerSecondBusCeiling = 19.0 * 1000.0;

// Serial NOR flash: a 64 KiB block erase takes 150 ms typical (so 150 / 16 per 4 KiB) and a
// 256-byte page program 0.7 ms typical (16 pages per 4096-byte packet).
constexpr auto eraseTimePer4KiB = std::chrono::microseconds(150'000 / 16);
constexpr auto programTimePerPacket = std::chrono::microseconds(16 * 700);

// The device services its bulk endpoint once per USB frame: what a small controller does.
inline emulator::TimingModel realistic()
{
    return {sysExBytesPerBulkPacket * bulkPacketsPerSecondOnePerFrame, eraseTimePer4KiB,
            programTimePerPacket};
}

// The same flash behind a link that runs at the full-speed bus's bulk ceiling: the hardest case
// for the host, whose share of each exchange is then largest.
inline emulator::TimingModel busCeiling()
{
    return {sysExBytesPerBulkPacket * bulkPacketsPerSecondBusCeiling, eraseTimePer4KiB,
            programTimePerPacket};
}
} // namespace deviceTimings
