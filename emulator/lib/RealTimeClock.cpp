/*
 * Runs a thread that passes elapsed steady time to the device on each tick, until the destructor
 * wakes and joins it.
 */
#include "emulator/lib/RealTimeClock.h"

namespace emulator
{
RealTimeClock::RealTimeClock(EmulatedDevice& drivenDevice, std::chrono::microseconds tickLength)
    : device(drivenDevice), tick(tickLength), thread([this] { tickUntilStopped(); })
{
}

RealTimeClock::~RealTimeClock()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void RealTimeClock::tickUntilStopped()
{
    using std::chrono::steady_clock;
    auto last = steady_clock::now();
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, tick, [this] { return stopping; }))
    {
        const auto current = steady_clock::now();
        // Whole microseconds only, so that no time is lost to rounding between ticks.
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(current - last);
        // Adding `elapsed` carries the remainder over: after 1000.7 microseconds, 1000 are passed
        // on and 0.7 stay for the next tick.
        last += elapsed;
        // Unlocked so that the destructor can set `stopping` during a device call.
        lock.unlock();
        device.advanceClock(elapsed);
        lock.lock();
    }
}
} // namespace emulator
