#pragma once

#include "emulator/lib/TimingModel.h"
#include "update/TypicalDevice.h"

// How long a real QTR-4 needs, for the benchmarks and the emulator's --realistic: the updater's
// own model of the device.
namespace deviceTimings
{
inline emulator::TimingModel realistic()
{
    return {typicalDevice::wireBytesPerSecond, typicalDevice::eraseTimePer4KiB,
            typicalDevice::programTimePerPacket};
}

// The same flash behind a link that runs at the full-speed bus's bulk ceiling: the hardest case
// for the host, whose share of each exchange is then largest.
inline emulator::TimingModel busCeiling()
{
    return {typicalDevice::sysExBytesPerBulkPacket * typicalDevice::bulkPacketsPerSecondBusCeiling,
            typicalDevice::eraseTimePer4KiB, typicalDevice::programTimePerPacket};
}
} // namespace deviceTimings
