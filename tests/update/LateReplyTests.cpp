// Also built for WebAssembly and run under Node, where it is the page's own path.

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "emulator/lib/RequestFrames.h"
#include "firmware/FirmwareImages.h"
#include "support/ByteHelpers.h"
#include "support/EngineRig.h"
#include "support/ImageTag.h"
#include "update/NoticeTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

using namespace emulator;
using namespace testSupport;
using namespace std::chrono_literals;

// A device that answers one request late, past its poll limit. Its replies carry no sequence
// number, so the updater must never take a late reply, or the replies to the attempts it sent
// after it, for the answer to a later request: each run ends in a whole update with every packet
// written, never in "Firmware update completed!" with one missing.
namespace
{
// What the device does with a code packet for bytes it already holds (a packet sent again after
// its late acceptance).
enum class SecondWrite
{
    refused,
    accepted
};

struct LateReplyCase
{
    const char* name;
    RequestKind lateKind;
    int lateRequest; // the n-th distinct request of that kind, from 1
    std::chrono::milliseconds lateBy;
    SecondWrite secondWrite = SecondWrite::refused;
    int refusedOncePacket = 0; // a later distinct code packet the device refuses once; 0: none
    TimingModel timing{};
    int sendsOfTheLateRequest = 0;
};

void PrintTo(const LateReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each attempt queued behind a late one then takes its own time, so the replies to the attempts
// come one by one after the late reply instead of all at once.
constexpr TimingModel slowProgramming{0.0, 0us, 300ms};
constexpr TimingModel slowErasing{0.0, 10ms, 0us};
constexpr TimingModel slowWire{31250.0, 0us, 0us};

const LateReplyCase lateReplyCases[] = {
    // 1000 polls pass, the packet goes out again, and the acceptance comes during that wait.
    {"PacketAcceptedHalfASecondPastItsLimit_SecondWriteRefused",
     RequestKind::CodePacket,
     40,
     1500ms,
     SecondWrite::refused,
     0,
     {},
     2},
    {"PacketAcceptedHalfASecondPastItsLimit_SecondWriteAccepted",
     RequestKind::CodePacket,
     40,
     1500ms,
     SecondWrite::accepted,
     0,
     {},
     2},
    // Four more attempts wait in the device behind the late one; their replies follow its.
    {"PacketAcceptedFourSecondsPastItsLimit_SecondWriteRefused",
     RequestKind::CodePacket,
     40,
     5000ms,
     SecondWrite::refused,
     0,
     {},
     5},
    {"PacketAcceptedFourSecondsPastItsLimit_SecondWriteAccepted",
     RequestKind::CodePacket,
     40,
     5000ms,
     SecondWrite::accepted,
     0,
     {},
     5},
    // The device takes 300 ms over each packet, so the queued attempts' replies trickle in one by
    // one after the late acceptance.
    {"ResendsQueuedBehindALateReply_SecondWriteRefused", RequestKind::CodePacket, 40, 4000ms,
     SecondWrite::refused, 0, slowProgramming, 5},
    {"ResendsQueuedBehindALateReply_SecondWriteAccepted", RequestKind::CodePacket, 40, 4000ms,
     SecondWrite::accepted, 0, slowProgramming, 5},
    // A refusal after the late reply falls on the packet refused, which is sent again, while the
    // queued attempts' replies still trickle in.
    {"RefusalAfterALateReply_SecondWriteRefused", RequestKind::CodePacket, 40, 4000ms,
     SecondWrite::refused, 41, slowProgramming, 5},
    {"RefusalAfterALateReply_SecondWriteAccepted", RequestKind::CodePacket, 40, 4000ms,
     SecondWrite::accepted, 41, slowProgramming, 5},
    {"RefusalLongAfterALateReply_SecondWriteAccepted", RequestKind::CodePacket, 40, 4000ms,
     SecondWrite::accepted, 300, slowProgramming, 5},
    // The waits of 30000 polls: a version read and an erase pass answered a second too late.
    {"VersionReadAnsweredPastItsLimit", RequestKind::DirectRead, 2, 31000ms, SecondWrite::refused,
     0, slowWire, 2},
    {"EraseAnsweredPastItsLimit", RequestKind::Erase, 1, 31000ms, SecondWrite::refused, 0,
     slowErasing, 2},
};

// Counts the distinct requests of a kind as the device receives them (an attempt sent again is
// the same request) and sets the case's faults on the right ones.
class RequestWatch
{
public:
    RequestWatch(EmulatedDevice& watched, const LateReplyCase& shown) : device(watched), c(shown) {}

    void beforeDeviceReceives(const juce::MidiMessage& sent)
    {
        const Bytes frame(sent.getRawData(), sent.getRawData() + sent.getRawDataSize());
        const auto kind =
            requestKindOf(frame, DeviceSettings{}.midiDeviceId, DeviceSettings{}.deviceByte);
        if (!kind)
            return;
        auto& last = lastFrameOf[indexOf(*kind)];
        if (frame == last)
            return;
        last = frame;
        const int n = ++distinctOf[indexOf(*kind)];
        if (*kind == c.lateKind && n == c.lateRequest)
        {
            lateFrame = frame;
            ReplyFaults late;
            late.delayReplies = 1;
            late.delay = c.lateBy;
            device.setFaults(*kind, late);
        }
        if (*kind == RequestKind::CodePacket && n == c.refusedOncePacket)
        {
            ReplyFaults refusal;
            refusal.forceStatus = 1;
            refusal.status = 0xFF;
            device.setFaults(*kind, refusal);
        }
    }

    int sendsOfTheLateRequest() const
    {
        const auto frames = device.receivedFrames();
        return static_cast<int>(std::count(frames.begin(), frames.end(), lateFrame));
    }

    Bytes lateFrame;

private:
    EmulatedDevice& device;
    const LateReplyCase& c;
    std::array<Bytes, requestKindCount> lastFrameOf{};
    std::array<int, requestKindCount> distinctOf{};
};

DeviceSettings settingsFor(const LateReplyCase& c)
{
    // Older SubSystem and Dsp than the images: a version read answered for the wrong region
    // would change the plan.
    DeviceSettings settings;
    for (int slot = 0; slot < EngineRig::imageSlots; ++slot)
    {
        settings.factoryTags[firmwareImages[static_cast<size_t>(slot)].region] =
            tagOfImage(EngineRig::shippedImage(slot));
    }
    settings.factoryTags[RomRegion::SubSystem] = versionTag("0.01");
    settings.factoryTags[RomRegion::Dsp] = versionTag("0.01");
    settings.acceptsSameBytesAgain = c.secondWrite == SecondWrite::accepted;
    settings.timing = c.timing;
    return settings;
}
} // namespace

class LateReplyTest : public testing::TestWithParam<LateReplyCase>
{
};

TEST_P(LateReplyTest, EndsInAWholeUpdate)
{
    const auto& c = GetParam();
    EngineRig rig(settingsFor(c));
    RequestWatch watch(rig.device, c);
    rig.beforeDeviceReceives = [&watch](const juce::MidiMessage& sent)
    { watch.beforeDeviceReceives(sent); };
    rig.installImages();

    rig.updateDevice();

    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].text, NoticeText::updateCompleted);
    for (int slot = 0; slot < EngineRig::imageSlots; ++slot)
    {
        const int region = firmwareImages[static_cast<size_t>(slot)].region;
        if (region != RomRegion::System && region != RomRegion::SubSystem &&
            region != RomRegion::Dsp)
            continue;
        const auto image = EngineRig::shippedImage(slot);
        const auto check = rig.device.regionHolds(
            region, {static_cast<const uint8_t*>(image.getData()), image.getSize()});
        EXPECT_TRUE(check) << slot << ": " << check.problem;
    }
    const auto nothingElse =
        rig.device.onlyRegionsChanged({RomRegion::System, RomRegion::SubSystem, RomRegion::Dsp});
    EXPECT_TRUE(nothingElse) << nothingElse.problem;
    EXPECT_TRUE(rig.device.programmedOnlyWhereErasedThisUpdate());
    EXPECT_FALSE(rig.device.isUpdating());
    ASSERT_FALSE(watch.lateFrame.empty()) << "the late request was never sent";
    EXPECT_EQ(watch.sendsOfTheLateRequest(), c.sendsOfTheLateRequest);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateReplyTest, testing::ValuesIn(lateReplyCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A reply lost for good: the attempt sent again is answered, and the next request waits for the
// input to stay quiet for the lost reply's own poll limit, or for the stop.
class LostReplyTest : public testing::Test
{
protected:
    LostReplyTest()
    {
        ReplyFaults lost;
        lost.dropReplies = 1;
        rig.device.setFaults(RequestKind::Erase, lost);
        rig.beforeDeviceReceives = [this](const juce::MidiMessage& sent)
        {
            if (requestKindOf({sent.getRawData(), static_cast<size_t>(sent.getRawDataSize())},
                              DeviceSettings{}.midiDeviceId,
                              DeviceSettings{}.deviceByte) == RequestKind::Erase)
                erasesSentAtSleep.push_back(rig.sleeper.sleeps.load());
        };
        rig.installImages();
    }

    EngineRig rig;
    std::vector<long long> erasesSentAtSleep;
};

TEST_F(LostReplyTest, TheNextRequestWaitsOutTheQuietLimitThenTheUpdateGoesOn)
{
    rig.updateDevice();

    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].text, NoticeText::updateCompleted);
    EXPECT_TRUE(rig.device.programmedOnlyWhereErasedThisUpdate());
    ASSERT_EQ(erasesSentAtSleep.size(), 11u); // ten passes, the first sent twice
    EXPECT_EQ(erasesSentAtSleep[1] - erasesSentAtSleep[0], LinkProtocol::replyPollLimit);
    // The second attempt was answered at once; the lost reply might still have come.
    EXPECT_EQ(erasesSentAtSleep[2] - erasesSentAtSleep[1], LinkProtocol::replyPollLimit + 1);
}

TEST_F(LostReplyTest, TheStopEndsTheWaitForTheQuietInput)
{
    const auto pass = rig.sleeper.beforeEachSleep;
    long long stoppedAt = 0;
    rig.sleeper.beforeEachSleep = [&](long long sleep)
    {
        pass(sleep);
        // Well inside the quiet wait after the first erase pass's second attempt was answered.
        if (erasesSentAtSleep.size() == 2 && sleep == erasesSentAtSleep[1] + 100)
        {
            rig.stopRaised = true;
            stoppedAt = sleep;
        }
    };

    EXPECT_EQ(rig.updateDevice(), RunOutcome::stopped);

    ASSERT_GT(stoppedAt, 0);
    EXPECT_EQ(rig.sleeper.sleeps.load(), stoppedAt);
    EXPECT_EQ(erasesSentAtSleep.size(), 2u);
    EXPECT_TRUE(rig.notices.empty());
}

TEST(LateReplyAcrossRuns, ANewRunOwesNothingToTheRunBefore)
{
    EngineRig rig;
    rig.installImages();
    ReplyFaults silent;
    silent.dropReplies = ReplyFaults::always;
    rig.device.setFaults(RequestKind::DirectRead, silent);
    ASSERT_EQ(rig.checkVersions(), RunOutcome::failed);
    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].text, NoticeText::readOrEraseTimeOut);

    rig.device.setFaults(RequestKind::DirectRead, {});
    long long identitySentAt = -1;
    rig.beforeDeviceReceives = [&](const juce::MidiMessage& sent)
    {
        if (identitySentAt < 0 &&
            requestKindOf({sent.getRawData(), static_cast<size_t>(sent.getRawDataSize())},
                          DeviceSettings{}.midiDeviceId,
                          DeviceSettings{}.deviceByte) == RequestKind::Identity)
            identitySentAt = rig.sleeper.sleeps.load();
    };
    const long long secondRunStarts = rig.sleeper.sleeps.load();

    EXPECT_EQ(rig.checkVersions(), RunOutcome::completed);
    EXPECT_EQ(identitySentAt, secondRunStarts);
}
