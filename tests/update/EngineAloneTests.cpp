// The engine without a window or threads, as the web page runs it: these cases are also built
// for WebAssembly and run under Node.

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "support/EngineRig.h"
#include "update/NoticeTexts.h"

#include <gtest/gtest.h>

#include <array>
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
