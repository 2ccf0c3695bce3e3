#include "platform/StallingOutput.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Short waits, so that a stop raised meanwhile is noticed promptly.
constexpr std::chrono::milliseconds roomWait{20};
constexpr std::chrono::milliseconds drainWait{5};

class StallClock
{
public:
    explicit StallClock(const StallContext& c) : context(c), lastProgress(c.now()) {}

    void progressed() { lastProgress = context.now(); }

    bool stalled(bool stopping) const
    {
        const auto limit = stopping ? context.limits.afterStop : context.limits.whileRunning;
        return context.now() - lastProgress >= limit;
    }

    bool stalled() const { return stalled(context.stopRaised()); }

private:
    const StallContext& context;
    Clock::time_point lastProgress;
};
} // namespace

bool waitUntilNothingPendingOrGiveUp(const std::function<size_t()>& pending,
                                     std::chrono::milliseconds poll, const StallContext& context,
                                     bool stopping)
{
    StallClock clock(context);
    size_t left = pending();
    while (left > 0)
    {
        if (clock.stalled(stopping || context.stopRaised()))
            return false;
        context.sleep(poll);
        const size_t nowLeft = pending();
        if (nowLeft < left)
            clock.progressed();
        left = nowLeft;
    }
    return true;
}

namespace
{
// Waits until the output has passed on every byte it took; false when it took nothing for the
// limit that applies while running, or after a stop when `stopping`.
bool waitUntilEmpty(StallingOutput& output, const StallContext& context, bool stopping)
{
    // Room appears long before the buffer is empty, so this cannot wait for room.
    return waitUntilNothingPendingOrGiveUp([&output] { return output.bytesPending(); }, drainWait,
                                           context, stopping);
}
} // namespace

bool writeAllOrGiveUp(StallingOutput& output, const unsigned char* bytes, size_t length,
                      const StallContext& context)
{
    // Code packets handed to a USB-MIDI device's kernel buffer in pieces, the next piece while
    // the kernel was still sending the first, reached the device broken on a loaded machine,
    // with old bytes of the buffer in place of the packet's own. A message that goes in whole,
    // into an empty buffer, is never written while the kernel is sending from that buffer.
    if (length <= output.capacity() && !waitUntilEmpty(output, context, false))
        return false;
    StallClock clock(context);
    while (length > 0)
    {
        const long taken = output.tryWrite(bytes, length);
        if (taken < 0)
            return false;
        if (taken > 0)
        {
            bytes += taken;
            length -= static_cast<size_t>(taken);
            clock.progressed();
            continue;
        }
        if (clock.stalled())
            return false;
        output.waitForRoom(roomWait);
    }
    return true;
}

bool drainOrGiveUp(StallingOutput& output, const StallContext& context)
{
    return waitUntilEmpty(output, context, true);
}
