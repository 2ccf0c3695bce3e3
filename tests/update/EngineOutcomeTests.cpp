// Each way a run of the engine ends, as every front starts it (the page's script, the window's
// workers, the command line): also built for WebAssembly and run under Node, so that the page's
// own path is the one tested there.

#include "device/DeviceFirmData.h"
#include "support/EngineRig.h"
#include "update/NoticeTexts.h"
#include "update/UpdatePlan.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

using namespace emulator;
using namespace testSupport;

namespace
{
// Besides giving the versions to read, this list fixes the plan size expected below: five regions,
// an erase and a write each, make ten steps.
constexpr std::array rewritableRegions{RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                                       RomRegion::Dsp, RomRegion::Cpld};
constexpr int systemSlot = 1;

// Used where a time-out is wanted. With a limited count, a request sent again could still be
// answered and the run would go on, so the fault has to outlast every attempt.
ReplyFaults silent()
{
    ReplyFaults faults;
    faults.dropRequests = ReplyFaults::always;
    return faults;
}

// A device that already holds every shipped image's version tag.
DeviceSettings holdingTheShippedVersions()
{
    // This rig serves only to read the versions out of the images through the engine. No run is
    // started on it, and the device under test is built later from the returned settings.
    EngineRig reader;
    reader.installImages();
    DeviceSettings settings;
    for (const int region : rewritableRegions)
    {
        // Only the first four bytes make up the version, four characters such as "1.10". The
        // string is built with an explicit length, so it doesn't depend on a terminator in the
        // fifth byte.
        std::array<unsigned char, 5> tag{};
        reader.engine.images().getRomVersion(region, tag.data());
        settings.factoryTags[region] =
            versionTag(std::string(reinterpret_cast<const char*>(tag.data()), 4));
    }
    return settings;
}

// What reached the device that changes it.
int changingRequests(const EmulatedDevice& device)
{
    // Identity requests and direct reads are left out because they only ask. A request counts even
    // if the device refuses it: in "NotInVersionUpMode" the refused start of the update alone
    // makes the sum positive, which is why that case has deviceChanged set.
    const auto& counters = device.counters();
    return counters.requestsOf(RequestKind::BeginUpdate) + counters.requestsOf(RequestKind::Erase) +
           counters.requestsOf(RequestKind::CodePacket) +
           counters.requestsOf(RequestKind::EndUpdate);
}

// One run of updateDevice: the device it meets, what is arranged beforehand, and everything the
// run may leave behind.
struct UpdateCase
{
    const char* name;
    // Empty for a device with default settings. It is a function, not a value, so the rig that
    // reads the shipped versions is built when the case runs and not when the tests are
    // registered.
    std::function<DeviceSettings()> settings;
    // Arranges the rig once its images are in.
    std::function<void(EngineRig&)> arrange;
    RunOutcome outcome;
    // The one notice the run ends with; null for none.
    const char* notice;
    // Whether the run got as far as asking for approval. It is false for each case that ends
    // during identification or planning.
    bool asked;
    bool deviceChanged;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would show the case as raw bytes.
void PrintTo(const UpdateCase& update, std::ostream* os)
{
    *os << update.name;
}

class EngineUpdateOutcome : public testing::TestWithParam<UpdateCase>
{
};
} // namespace

TEST_P(EngineUpdateOutcome, EndsWithItsOutcomeAndNothingUnplannedReachesTheDevice)
{
    const auto& c = GetParam();
    // An empty std::function tests false and would throw if called, hence the check first.
    EngineRig rig(c.settings ? c.settings() : DeviceSettings{});
    rig.installImages();
    // This comes after the images are in because "NothingToUpdate" installs them anew without the
    // System image. The other way round, the full set would replace its choice.
    c.arrange(rig);
    // Whatever was reported while the rig was set up is dropped, so the count below covers the run
    // alone.
    rig.notices.clear();

    EXPECT_EQ(rig.updateDevice(), c.outcome);

    if (c.notice != nullptr)
    {
        // Stops the test here if the count is wrong, since the next line reads element 0.
        ASSERT_EQ(rig.notices.size(), 1u);
        EXPECT_EQ(rig.notices[0].text, c.notice);
    }
    else
    {
        EXPECT_TRUE(rig.notices.empty());
    }
    EXPECT_EQ(rig.approvalsAsked, c.asked ? 1 : 0);
    // Checked both ways: a case that should change nothing fails on a single changing request, and
    // one that should change something fails if none arrived.
    EXPECT_EQ(changingRequests(rig.device) > 0, c.deviceChanged);
    EXPECT_TRUE(rig.device.pcieUntouched());
    // Only a completed run must have taken the device out of its updating state. The other
    // outcomes are not held to that here.
    EXPECT_FALSE(rig.device.isUpdating() && c.outcome == RunOutcome::completed);
}

// The cases follow the run's order: identification, version reads, the question, then the update.
// "StoppedWhileAsked" leaves the approval at its default, which "Approved" shows to be yes, so it
// proves that a stop raised during the question outweighs the answer. A version read that times
// out ends here as planFailed, because the versions are needed to make the plan.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, EngineUpdateOutcome,
    testing::Values(
        UpdateCase{"Approved",
                   {},
                   [](EngineRig&) {},
                   RunOutcome::completed,
                   NoticeText::updateCompleted,
                   true,
                   true},
        UpdateCase{"Declined",
                   {},
                   [](EngineRig& rig) { rig.approve = false; },
                   RunOutcome::declined,
                   nullptr,
                   true,
                   false},
        UpdateCase{"StoppedWhileAsked",
                   {},
                   [](EngineRig& rig) { rig.whenAsked = [&rig] { rig.stopRaised = true; }; },
                   RunOutcome::stopped,
                   nullptr,
                   true,
                   false},
        UpdateCase{"StoppedBeforeItBegan",
                   {},
                   [](EngineRig& rig) { rig.stopRaised = true; },
                   RunOutcome::stopped,
                   nullptr,
                   false,
                   false},
        // Without the System image, which is otherwise always rewritten, a device that holds
        // every other image's version needs nothing.
        UpdateCase{"NothingToUpdate", holdingTheShippedVersions,
                   [](EngineRig& rig) { rig.installImages(systemSlot); },
                   RunOutcome::nothingToUpdate, NoticeText::nothingToUpdate, false, false},
        UpdateCase{"IdentificationTimedOut",
                   {},
                   [](EngineRig& rig) { rig.device.setFaults(RequestKind::Identity, silent()); },
                   RunOutcome::identificationFailed,
                   NoticeText::identificationTimeOut,
                   false,
                   false},
        UpdateCase{"AnotherDevice",
                   []
                   {
                       DeviceSettings settings;
                       // Everything else stays at its default, so this byte alone must be enough
                       // to have the device turned away before the question.
                       settings.familyByte = 0x6D;
                       return settings;
                   },
                   [](EngineRig&) {}, RunOutcome::identificationFailed, NoticeText::wrongDevice,
                   false, false},
        UpdateCase{"VersionReadTimedOut",
                   {},
                   [](EngineRig& rig) { rig.device.setFaults(RequestKind::DirectRead, silent()); },
                   RunOutcome::planFailed,
                   NoticeText::readOrEraseTimeOut,
                   false,
                   false},
        UpdateCase{"NotInVersionUpMode",
                   {},
                   [](EngineRig& rig) { rig.device.setVersionUpMode(false); },
                   RunOutcome::failed,
                   NoticeText::notInVersionUpMode,
                   true,
                   true}),
    [](const testing::TestParamInfo<UpdateCase>& param) { return param.param.name; });

// Being a plain TEST, this one runs as EngineUpdateOutcome, while the cases above run as
// Outcomes/EngineUpdateOutcome; a test filter has to name both.
TEST(EngineUpdateOutcome, TheQuestionComesWithThePlanItWouldCarryOut)
{
    EngineRig rig;
    rig.installImages();
    std::optional<UpdatePlan> asked;
    rig.approve = false;
    // Copied at the moment of the question. The plan must already have been made by then, as
    // back() needs a non-empty list.
    rig.whenAsked = [&] { asked = rig.plansMade.back(); };

    rig.updateDevice();

    ASSERT_EQ(rig.plansMade.size(), 1u);
    ASSERT_TRUE(asked);
    // Every region of the older device is planned: an erase and a write each.
    EXPECT_EQ(asked->steps.size(), 2 * rewritableRegions.size());
    EXPECT_GT(asked->totalBytes, 0);
}

namespace
{
struct CheckCase
{
    const char* name;
    std::function<void(EngineRig&)> arrange;
    RunOutcome outcome;
    // Null when the run ends without a notice; noticeText is then not looked at.
    const char* noticeTitle;
    const char* noticeText; // null: the report, checked by its title only
};

void PrintTo(const CheckCase& check, std::ostream* os)
{
    *os << check.name;
}

class EngineCheckOutcome : public testing::TestWithParam<CheckCase>
{
};
} // namespace

TEST_P(EngineCheckOutcome, EndsWithItsOutcomeAndChangesNothing)
{
    const auto& c = GetParam();
    EngineRig rig;
    rig.installImages();
    c.arrange(rig);

    EXPECT_EQ(rig.checkVersions(), c.outcome);

    if (c.noticeTitle == nullptr)
    {
        EXPECT_TRUE(rig.notices.empty());
    }
    else
    {
        ASSERT_EQ(rig.notices.size(), 1u);
        EXPECT_EQ(rig.notices[0].title, c.noticeTitle);
        if (c.noticeText != nullptr)
        {
            EXPECT_EQ(rig.notices[0].text, c.noticeText);
        }
    }
    EXPECT_EQ(rig.approvalsAsked, 0);
    // Stricter than for an update: no outcome of a version check, a failed one included, may send
    // even one changing request.
    EXPECT_EQ(changingRequests(rig.device), 0);
}

// The same silent version read that ends an update as planFailed ends a check as failed, with the
// same notice text, because a check makes no plan.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, EngineCheckOutcome,
    testing::Values(
        CheckCase{"Completed", [](EngineRig&) {}, RunOutcome::completed,
                  NoticeText::versionReportTitle, nullptr},
        CheckCase{"IdentificationTimedOut",
                  [](EngineRig& rig) { rig.device.setFaults(RequestKind::Identity, silent()); },
                  RunOutcome::identificationFailed, NoticeText::errorTitle,
                  NoticeText::identificationTimeOut},
        CheckCase{"VersionReadTimedOut",
                  [](EngineRig& rig) { rig.device.setFaults(RequestKind::DirectRead, silent()); },
                  RunOutcome::failed, NoticeText::errorTitle, NoticeText::readOrEraseTimeOut},
        CheckCase{"StoppedBeforeItBegan", [](EngineRig& rig) { rig.stopRaised = true; },
                  RunOutcome::stopped, nullptr, nullptr}),
    [](const testing::TestParamInfo<CheckCase>& param) { return param.param.name; });
