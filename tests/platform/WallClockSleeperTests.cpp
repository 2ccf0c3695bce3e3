#include "platform/web/WallClockSleeper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A browser whose timers never fire sooner than `timerFloor` ms after they were set; the first
// one set fires no sooner than `firstTimer` ms (a tab hidden for a while, then shown again).
struct StretchingBrowser
{
    double timerFloor = 1.0;
    double firstTimer = 0.0;
    double now = 0.0;
    int timersSet = 0;

    double longestTimer() const { return std::max(timerFloor, firstTimer); }

    WallClockSleeper sleeper()
    {
        return {[this] { return now; },
                [this](double milliseconds)
                {
                    const double floor = timersSet == 0 ? longestTimer() : timerFloor;
                    ++timersSet;
                    now += std::max(milliseconds, floor);
                    return false;
                }};
    }
};

// One wait as a request's polls run it (DeviceLink::sendAndWaitReply), none ended by a message.
struct WaitSeen
{
    double lasted = 0.0;
    int timersSet = 0;
    // The poll whose sleep first gave the page back, -1 for none: a reply can only be taken up
    // once the page has had it back.
    int firstGiveBackAtPoll = -1;
};

WaitSeen pollUntilTimeOut(StretchingBrowser& browser, WallClockSleeper& sleeper, int polls)
{
    WaitSeen seen;
    const double start = browser.now;
    const int timersBefore = browser.timersSet;
    sleeper.waitStarting();
    for (int poll = 0; poll < polls; ++poll)
    {
        const int before = browser.timersSet;
        sleeper.sleep(1);
        if (browser.timersSet > before && seen.firstGiveBackAtPoll < 0)
            seen.firstGiveBackAtPoll = poll;
    }
    seen.lasted = browser.now - start;
    seen.timersSet = browser.timersSet - timersBefore;
    return seen;
}

struct StretchCase
{
    const char* name;
    double timerFloor;
    int polls;
    double firstTimer = 0.0;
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

namespace
{
class WallClockSleeperWaits : public WallClockSleeperStretch
{
};
} // namespace

// The attempts of one request, each timing out: whatever an earlier wait overran by, every wait
// lasts its count of polls in wall time (to within one stretched timer) and gives the page back on
// its first poll, so that a reply to the next attempt is taken up however late the timers ran.
TEST_P(WallClockSleeperWaits, EachWaitLastsItsPollsAndGivesThePageBackFirst)
{
    StretchingBrowser browser{GetParam().timerFloor, GetParam().firstTimer};
    auto sleeper = browser.sleeper();
    const int polls = GetParam().polls;

    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        const auto seen = pollUntilTimeOut(browser, sleeper, polls);
        EXPECT_GE(seen.lasted, polls) << "attempt " << attempt;
        EXPECT_LT(seen.lasted, polls + browser.longestTimer()) << "attempt " << attempt;
        EXPECT_EQ(seen.firstGiveBackAtPoll, 0) << "attempt " << attempt;
        EXPECT_GE(seen.timersSet, 1) << "attempt " << attempt;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timers, WallClockSleeperWaits,
    testing::Values(StretchCase{"Exact", 1.0, 1000},
                    // Ends 2 ms in hand: 251 timers for 1002 polls.
                    StretchCase{"NestedTimersClampedTo4ms", 4.0, 1002},
                    StretchCase{"HiddenTabOncePerSecond", 1000.0, 30000},
                    StretchCase{"HiddenTabOncePerSecondShortWait", 1000.0, 1500},
                    StretchCase{"HiddenTabOncePerMinute", 60000.0, 1000},
                    StretchCase{"OneTimerStretchedTo60s", 1.0, 1000, 60000.0},
                    StretchCase{"OneTimerStretchedTo60sLongWait", 1.0, 30000, 60000.0}),
    [](const testing::TestParamInfo<StretchCase>& param) { return param.param.name; });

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
