#include "platform/web/WallClockSleeper.h"

#include <algorithm>

WallClockSleeper::WallClockSleeper(std::function<double()> clock, std::function<bool(double)> wait)
    : now(std::move(clock)), giveBack(std::move(wait))
{
}

void WallClockSleeper::waitStarting(std::function<bool()> answeredToTell)
{
    answered = std::move(answeredToTell);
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
    // A message that is not the awaited reply gives the page back again for what is left.
    for (double left = wanted; left > 0.0; left = wanted - (now() - start))
    {
        if (!giveBack(left))
            break;
        if (waitAnswered())
        {
            overrun = 0.0;
            return;
        }
    }
    overrun = std::max(0.0, now() - start - wanted);
}
