#pragma once

#include <chrono>

namespace emulator
{
// How long the device takes; all zero (the default) answers at once. Benchmarks turn it on.
struct TimingModel
{
    // Bytes per second on the wire in each direction; 0 means no wire time. Classic MIDI's
    // 31250 baud carries 3125 bytes per second.
    double wireBytesPerSecond = 0.0;
    std::chrono::microseconds eraseTimePer4KiB{0};
    std::chrono::microseconds programTimePerPacket{0};

    bool isOff() const
    {
        return wireBytesPerSecond <= 0.0 && eraseTimePer4KiB.count() == 0 &&
               programTimePerPacket.count() == 0;
    }
};
} // namespace emulator
