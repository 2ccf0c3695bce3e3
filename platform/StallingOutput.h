#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

// An output that takes bytes only as it has room for them, such as a MIDI device's kernel buffer
// opened without blocking. A device that stops taking bytes must never hang the program: the
// writer gives up once nothing has been taken for a while.
class StallingOutput
{
public:
    virtual ~StallingOutput() = default;
    // The number of bytes taken, 0 when there is no room now, negative when the output failed.
    virtual long tryWrite(const unsigned char* bytes, size_t length) = 0;
    // Bytes taken but not yet passed on to the device.
    virtual size_t bytesPending() = 0;
    // The most bytes it can hold at once.
    virtual size_t capacity() = 0;
    // Returns when there may be room again, or after `longest`.
    virtual void waitForRoom(std::chrono::milliseconds longest) = 0;
};

// How long an output may take nothing before the writer gives up: while the program runs, and
// once it is stopping (closing its window), when a device that takes nothing must not hold it.
struct StallLimits
{
    std::chrono::milliseconds whileRunning;
    std::chrono::milliseconds afterStop;
};

struct StallContext
{
    StallLimits limits;
    std::function<bool()> stopRaised;
    std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds span)
    { std::this_thread::sleep_for(span); };
};

// Waits until `pending()` is 0, looking every `poll`; each drop of it counts as progress. False
// once it has not dropped for the limit that applies: the one after a stop once the stop is raised,
// or from the start when `stopping`.
bool waitUntilNothingPendingOrGiveUp(const std::function<size_t()>& pending,
                                     std::chrono::milliseconds poll, const StallContext& context,
                                     bool stopping = false);

// True when every byte was taken; false when the output failed or stalled past the limit.
// A message that fits the output is handed over whole, once the output is empty: no piece of it
// waits behind an earlier message, and giving up leaves none of it behind.
bool writeAllOrGiveUp(StallingOutput& output, const unsigned char* bytes, size_t length,
                      const StallContext& context);

// Waits until the output has passed on every byte it took; false when it stalled past the limit
// that applies after a stop (the output is being closed).
bool drainOrGiveUp(StallingOutput& output, const StallContext& context);
