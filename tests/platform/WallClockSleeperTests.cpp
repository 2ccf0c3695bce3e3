#include "platform/web/WallClockSleeper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A browser whose timers never fire sooner than `timerFloor` ms after they were set.
struct StretchingBrowser
{
    double timerFloor = 1.0;
    double now = 0.0;
    int timersSet = 0;

    WallClockSleeper sleeper()
    {
        return {[this] { return now; },
                [this](double milliseconds)
                {
                    ++timersSet;
                    now += std::max(milliseconds, timerFloor);
                    return false;
                }};
    }
};

struct StretchCase
{
    const char* name;
    double timerFloor;
    int polls;
};

void PrintTo(const StretchCase& stretch, std::ostream* os)
{
    *os << stretch.name;
}

class WallClockSleeperStretch : public testing::TestWithParam<StretchCase>
{
};
} // namespace

// However the browser stretches its timers, a wait of N one-millisecond polls lasts N ms of
// wall time (to within one stretched timer), and gives the page back as often as the timers allow.
TEST_P(WallClockSleeperStretch, PollsLastTheirCountInWallTime)
{
    StretchingBrowser browser{GetParam().timerFloor};
    auto sleeper = browser.sleeper();

    for (int poll = 0; poll < GetParam().polls; ++poll)
        sleeper.sleep(1);

    EXPECT_GE(browser.now, GetParam().polls);
    EXPECT_LT(browser.now, GetParam().polls + GetParam().timerFloor);
    EXPECT_GE(browser.timersSet, static_cast<int>(GetParam().polls / GetParam().timerFloor));
    EXPECT_LE(browser.timersSet, static_cast<int>(GetParam().polls / GetParam().timerFloor) + 1);
}

INSTANTIATE_TEST_SUITE_P(Timers, WallClockSleeperStretch,
                         testing::Values(StretchCase{"Exact", 1.0, 1000},
                                         StretchCase{"NestedTimersClampedTo4ms", 4.0, 30000},
                                         StretchCase{"HiddenTabOncePerSecond", 1000.0, 7000}),
                         [](const testing::TestParamInfo<StretchCase>& param)
                         { return param.param.name; });

TEST(WallClockSleeper, AMessageEndsTheWaitWithoutOwingTime)
{
    double now = 0.0;
    int waits = 0;
    WallClockSleeper sleeper([&] { return now; },
                             [&](double)
                             {
                                 ++waits;
                                 // The first wait overruns by 3 ms; the second ends at once, as
                                 // a message arrives.
                                 now += waits == 1 ? 4.0 : 0.1;
                                 return waits == 2;
                             });

    sleeper.sleep(1); // 3 ms owed
    sleeper.sleep(1); // covered: no wait
    sleeper.sleep(1); // covered: no wait
    EXPECT_EQ(waits, 1);
    sleeper.sleep(1); // covered, leaving nothing owed
    sleeper.sleep(1); // waits; the message ends it
    EXPECT_EQ(waits, 2);
    sleeper.sleep(1); // nothing owed after a message: waits again
    EXPECT_EQ(waits, 3);
}
