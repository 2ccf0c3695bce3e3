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
    sleeper.waitStarting([] { return false; });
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

TEST(WallClockSleeper, TheAwaitedReplyEndsTheWaitWithoutOwingTime)
{
    double now = 0.0;
    int waits = 0;
    bool replied = false;
    WallClockSleeper sleeper([&] { return now; },
                             [&](double)
                             {
                                 ++waits;
                                 // The first wait overruns by 3 ms; the second ends at once, as
                                 // the reply arrives.
                                 now += waits == 1 ? 4.0 : 0.1;
                                 replied = waits == 2;
                                 return replied;
                             });
    sleeper.waitStarting([&] { return replied; });

    sleeper.sleep(1); // 3 ms owed
    sleeper.sleep(1); // covered: no wait
    sleeper.sleep(1); // covered: no wait
    EXPECT_EQ(waits, 1);
    sleeper.sleep(1); // covered, leaving nothing owed
    sleeper.sleep(1); // waits; the reply ends it
    EXPECT_EQ(waits, 2);
    sleeper.sleep(1); // nothing owed after the reply: waits again
    EXPECT_EQ(waits, 3);
}

namespace
{
// A port that delivers some other message every `every` ms (active sensing, a flood from another
// device): each one ends the page's timer early, as a Web MIDI message ends the page's wait.
struct ChattyPort
{
    double every;
    double timerFloor = 1.0;
    double now = 0.0;
    int messages = 0;

    WallClockSleeper sleeper()
    {
        return {[this] { return now; },
                [this](double milliseconds)
                {
                    const double timerEnds = now + std::max(milliseconds, timerFloor);
                    const double nextMessage = (messages + 1) * every;
                    if (nextMessage >= timerEnds)
                    {
                        now = timerEnds;
                        return false;
                    }
                    now = nextMessage;
                    ++messages;
                    return true;
                }};
    }
};

struct ChattyCase
{
    const char* name;
    double every;
    double timerFloor;
};

void PrintTo(const ChattyCase& chatty, std::ostream* os)
{
    *os << chatty.name;
}

class WallClockSleeperOtherMessages : public testing::TestWithParam<ChattyCase>
{
};
} // namespace

// Messages that are not the reply shorten neither the polls of a request nor the pause before an
// update: a wait of N polls lasts N ms, the pause 100 ms, whatever arrives.
TEST_P(WallClockSleeperOtherMessages, ShortenNeitherThePollsNorThePause)
{
    ChattyPort port{GetParam().every, GetParam().timerFloor};
    auto sleeper = port.sleeper();

    constexpr int polls = 1000;
    sleeper.waitStarting([] { return false; });
    for (int poll = 0; poll < polls; ++poll)
        sleeper.sleep(1);
    EXPECT_GE(port.now, polls);
    EXPECT_LT(port.now, polls + GetParam().timerFloor + 1.0);

    const double pauseStart = port.now;
    sleeper.waitStarting(nullptr);
    sleeper.sleep(100);
    EXPECT_GE(port.now - pauseStart, 100.0);
    EXPECT_LT(port.now - pauseStart, 100.0 + GetParam().timerFloor + 1.0);
    EXPECT_GT(port.messages, 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, WallClockSleeperOtherMessages,
                         testing::Values(ChattyCase{"ActiveSensingEvery300ms", 300.0, 1.0},
                                         ChattyCase{"FloodEveryTenthOfAMillisecond", 0.1, 1.0},
                                         ChattyCase{"FloodWithTimersClampedTo4ms", 0.25, 4.0}),
                         [](const testing::TestParamInfo<ChattyCase>& param)
                         { return param.param.name; });
