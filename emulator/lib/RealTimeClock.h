#pragma once

#include "emulator/lib/EmulatedDevice.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace emulator
{
// Drives a device's clock from the steady clock, about once a millisecond, so that delayed
// replies and the timing model play out in real time. Tests advance the clock themselves.
class RealTimeClock
{
public:
    explicit RealTimeClock(EmulatedDevice& device,
                           std::chrono::microseconds tick = std::chrono::milliseconds(1));
    ~RealTimeClock();

    RealTimeClock(const RealTimeClock&) = delete;
    RealTimeClock& operator=(const RealTimeClock&) = delete;

private:
    void tickUntilStopped();

    EmulatedDevice& device;
    const std::chrono::microseconds tick;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
} // namespace emulator
