/*
 * Estimates an update by adding up its steps in microseconds, cutting to whole milliseconds only
 * once, at the end.
 */
#include "update/UpdateDuration.h"

#include "device/CodePacketFrame.h"
#include "update/TypicalDevice.h"

namespace
{
using Micros = std::chrono::microseconds;

constexpr uint32_t sectorSize = 4096;

Micros eraseTime(uint32_t size)
{
    // Rounds up to whole sectors: 4097 bytes give 8192 / 4096 = 2 erases, and 0 bytes give none.
    return typicalDevice::eraseTimePer4KiB * ((size + sectorSize - 1) / sectorSize);
}

// A code packet carrying `payload` bytes, framed as it goes on the wire, and its programming.
Micros packetTime(uint32_t payload)
{
    const auto frameBytes =
        static_cast<double>(CodePacketFrame::frameBytes(static_cast<int>(payload)));
    // At 48000 bytes a second, a 48-byte frame takes 1000 microseconds, plus 11200 for
    // programming.
    return Micros(static_cast<Micros::rep>(frameBytes * 1e6 / typicalDevice::wireBytesPerSecond)) +
           typicalDevice::programTimePerPacket;
}

Micros writeTime(uint32_t dataSize)
{
    constexpr auto packetSize = static_cast<uint32_t>(DeviceFirmData::getPacketSize());
    const uint32_t wholePackets = dataSize / packetSize;
    const uint32_t rest = dataSize % packetSize;
    // A short last packet is charged the full programming time; without the test, an empty rest
    // would be charged it too.
    return packetTime(packetSize) * wholePackets + (rest > 0 ? packetTime(rest) : Micros{0});
}
} // namespace

std::chrono::milliseconds expectedDuration(const UpdatePlan& plan)
{
    Micros total{0};
    for (const auto& step : plan.steps)
        total += step.type == 0 ? eraseTime(step.size) : writeTime(step.dataSize);
    return std::chrono::duration_cast<std::chrono::milliseconds>(total);
}
