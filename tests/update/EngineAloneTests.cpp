// The engine without a window or threads, as the web page runs it: these cases are also built
// for WebAssembly and run under Node.

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "platform/web/WallClockSleeper.h"
#include "support/EngineRig.h"
#include "update/NoticeTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace emulator;
using namespace testSupport;

namespace
{
// Summed from the shipped images themselves, so the expected byte counts follow when an image
// changes size.
int totalImageBytes()
{
    int total = 0;
    for (int slot = 0; slot < EngineRig::imageSlots; ++slot)
        total += static_cast<int>(EngineRig::shippedImage(slot).getSize());
    return total;
}
} // namespace

TEST(EngineAlone, UpdateLeavesEveryRegionHoldingItsImage)
{
    EngineRig rig;
    rig.installImages();

    rig.updateDevice();

    // Fatal on purpose: the lines below index the first notice. It also rules out a second notice
    // after the first.
    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].text, NoticeText::updateCompleted);
    EXPECT_EQ(rig.notices[0].kind, NoticeKind::completed);
    // Listed in slot order, since each region is checked against the image with the same index. A
    // new image slot needs an entry here, or the loop would index past the end.
    const std::array regions{RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                             RomRegion::Dsp, RomRegion::Cpld};
    for (int slot = 0; slot < EngineRig::imageSlots; ++slot)
    {
        const auto image = EngineRig::shippedImage(slot);
        const auto check =
            rig.device.regionHolds(regions[static_cast<size_t>(slot)],
                                   {static_cast<const uint8_t*>(image.getData()), image.getSize()});
        EXPECT_TRUE(check) << slot << ": " << check.problem;
    }
    // Matching contents would not reveal a write to an unerased place or outside the plan, so the
    // device is asked about these separately.
    EXPECT_TRUE(rig.device.programmedOnlyWhereErasedThisUpdate());
    EXPECT_TRUE(rig.device.pcieUntouched());
    EXPECT_FALSE(rig.device.isUpdating());
    EXPECT_EQ(rig.device.counters().refusals, 0);
    // The count must end exactly at the total, so bytes counted twice or left out would fail.
    EXPECT_EQ(rig.bytesDone, totalImageBytes());
    EXPECT_EQ(rig.bytesTotal, totalImageBytes());
    // front() and back() are undefined on an empty vector, so the test stops here if no step was
    // reported.
    ASSERT_FALSE(rig.steps.empty());
    EXPECT_EQ(rig.steps.front(), "1/10 Erasing...");
    EXPECT_EQ(rig.steps.back(), "Complete!");
}

TEST(EngineAlone, VersionCheckReportsEachRegionBesideItsImage)
{
    EngineRig rig;
    rig.installImages();

    rig.checkVersions();

    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].title, "Version");
    EXPECT_EQ(rig.notices[0].kind, NoticeKind::versionReport);
    // rfind with position 0 matches just at the start, so this pins the first line and the
    // beginning of the second and leaves the rest of the report open.
    EXPECT_EQ(rig.notices[0].text.rfind("BOOT:\t\t1.00 -> 1.10 \nMAIN:", 0), 0u)
        << rig.notices[0].text;
}

struct FailureCase
{
    const char* name;
    // Runs on the rig's device after the images are installed and before the update starts, so a
    // fault is in place for the first request.
    std::function<void(EmulatedDevice&)> arrange;
    const char* text;
    long long sleptMilliseconds; // -1: not checked
};

void PrintTo(const FailureCase& failure, std::ostream* os)
{
    *os << failure.name;
}

class EngineAloneFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(EngineAloneFailure, EndsWithTheDesktopsBox)
{
    EngineRig rig;
    rig.installImages();
    GetParam().arrange(rig.device);

    rig.updateDevice();

    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].title, "ERROR");
    EXPECT_EQ(rig.notices[0].text, GetParam().text);
    // A negative value skips the check, for cases where the time slept is not the point.
    if (GetParam().sleptMilliseconds >= 0)
    {
        EXPECT_EQ(rig.sleeper.sleptMilliseconds, GetParam().sleptMilliseconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineAloneFailure,
    testing::Values(FailureCase{"NotInVersionUpMode",
                                [](EmulatedDevice& d) { d.setVersionUpMode(false); },
                                "Please set the Version-up mode.", -1},
                    // The identity request is sent once and waits its whole limit.
                    FailureCase{"SilentDevice",
                                [](EmulatedDevice& d)
                                {
                                    ReplyFaults silent;
                                    // Far more than the single request sent, so no reply ever gets
                                    // through.
                                    silent.dropRequests = 1000;
                                    d.setFaults(RequestKind::Identity, silent);
                                },
                                "Time out error(1)", LinkProtocol::replyPollLimit}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

namespace
{
// The page's sleeps in a tab whose timers fire no sooner than `timerFloor` ms after they were
// set: the device's clock moves on only while the page has been given back, by the whole timer,
// and a reply that left meanwhile ends the sleep, as a Web MIDI message ends the page's wait.
struct StretchedTimers
{
    StretchedTimers(EngineRig& rig, double timerFloor)
        : sleeper([this] { return now; },
                  [this, &rig, timerFloor](double milliseconds)
                  {
                      const double timer = std::ceil(std::max(milliseconds, timerFloor));
                      now += timer;
                      return rig.pass(std::chrono::milliseconds(static_cast<long long>(timer)));
                  })
    {
        rig.sleeper.beforeEachSleep = nullptr;
        rig.sleeper.passOn = &sleeper;
    }

    double now = 0.0;
    WallClockSleeper sleeper;
};

struct TimerCase
{
    const char* name;
    double timerFloor;
};

void PrintTo(const TimerCase& timers, std::ostream* os)
{
    *os << timers.name;
}

class EngineAloneStretchedTimers : public testing::TestWithParam<TimerCase>
{
};
} // namespace

// A code packet lost on the way in times out and is sent again. However long the wait that timed
// out overran (a hidden tab's timer can fire a minute late), the next attempt gives the page back
// and takes up its reply, so the update completes.
TEST_P(EngineAloneStretchedTimers, ALostCodePacketIsSentAgainAndTheUpdateCompletes)
{
    EngineRig rig;
    rig.installImages();
    StretchedTimers timers(rig, GetParam().timerFloor);
    ReplyFaults lost;
    lost.dropRequests = 1;
    rig.device.setFaults(RequestKind::CodePacket, lost);

    rig.updateDevice();

    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].text, NoticeText::updateCompleted);
    EXPECT_EQ(rig.device.counters().droppedRequests, 1);
    EXPECT_EQ(rig.bytesDone, totalImageBytes());
    EXPECT_FALSE(rig.device.isUpdating());
}

INSTANTIATE_TEST_SUITE_P(Timers, EngineAloneStretchedTimers,
                         testing::Values(TimerCase{"NestedTimersClampedTo4ms", 4.0},
                                         TimerCase{"HiddenTabOncePerSecond", 1000.0},
                                         TimerCase{"HiddenTabOncePerMinute", 60000.0}),
                         [](const testing::TestParamInfo<TimerCase>& param)
                         { return param.param.name; });

// A port that also carries another device's messages (here one every millisecond, in a tab whose
// timers are clamped to 4 ms): none of them is the reply, so none shortens the pause between the
// device's acceptance of the update and the first erase, and the update still completes.
TEST(EngineAlone, OtherMessagesOnThePortShortenNotThePauseBeforeTheFirstErase)
{
    EngineRig rig;
    rig.installImages();
    double now = 0.0;
    double beganAt = -1.0;
    double firstEraseAt = -1.0;
    WallClockSleeper chatty([&] { return now; },
                            [&](double milliseconds)
                            {
                                const double timer = std::ceil(std::max(milliseconds, 4.0));
                                const bool flooded = timer > 1.0;
                                const double step = flooded ? 1.0 : timer;
                                now += step;
                                const bool replied = rig.pass(
                                    std::chrono::milliseconds(static_cast<long long>(step)));
                                const auto& counters = rig.device.counters();
                                if (beganAt < 0 && counters.repliesTo(RequestKind::BeginUpdate) > 0)
                                    beganAt = now;
                                if (firstEraseAt < 0 && counters.requestsOf(RequestKind::Erase) > 0)
                                    firstEraseAt = now;
                                return replied || flooded;
                            });
    rig.sleeper.beforeEachSleep = nullptr;
    rig.sleeper.passOn = &chatty;

    EXPECT_EQ(rig.updateDevice(), RunOutcome::completed);

    ASSERT_GE(beganAt, 0.0);
    ASSERT_GE(firstEraseAt, 0.0);
    EXPECT_GE(firstEraseAt - beganAt, 100.0);
}
