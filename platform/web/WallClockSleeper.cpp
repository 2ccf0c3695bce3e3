#include "platform/web/WallClockSleeper.h"

#include <algorithm>

WallClockSleeper::WallClockSleeper(std::function<double()> clock, std::function<bool(double)> wait)
    : now(std::move(clock)), giveBack(std::move(wait))
{
}

void WallClockSleeper::waitStarting()
{
    // The wait's first sleep then always gives the page back.
    overrun = 0.0;
}

void WallClockSleeper::sleep(int milliseconds)
{
    const double asked = milliseconds;
    if (overrun >= asked)
    {
        // Already slept: returning at once keeps the count of polls in step with the clock.
        overrun -= asked;
        return;
    }
    const double wanted = asked - overrun;
    const double start = now();
    const bool messageArrived = giveBack(wanted);
    const double slept = now() - start;
    overrun = messageArrived ? 0.0 : std::max(0.0, slept - wanted);
}
