#include "DeviceHarness.h"

#include "emulator/lib/DeviceStatus.h"

using namespace emulator;
using namespace testSupport;

using namespace std::chrono_literals;

namespace
{
constexpr uint32_t cpldTag = 0x3FFFE0;
constexpr uint32_t dspStart = 0x240000;
} // namespace

class FaultTest : public DeviceHarness
{
protected:
    // Begins with default faults, so configure sets just the fields a test needs. It is a plain
    // function pointer, which means the lambdas passed in cannot capture anything.
    void inject(RequestKind kind, void (*configure)(ReplyFaults&))
    {
        ReplyFaults faults;
        configure(faults);
        device->setFaults(kind, faults);
    }
};

TEST_F(FaultTest, DroppedRequestsAreNeitherSeenNorActedOnNorAnswered)
{
    inject(RequestKind::BeginUpdate, [](ReplyFaults& f) { f.dropRequests = 2; });
    EXPECT_TRUE(send(frames::beginUpdate()).empty());
    EXPECT_TRUE(send(frames::beginUpdate()).empty());
    EXPECT_FALSE(device->isUpdating());
    // A dropped request is not even recorded, unlike one whose reply is dropped after the work is
    // done.
    EXPECT_TRUE(device->receivedFrames().empty());

    EXPECT_EQ(statusOf(frames::beginUpdate()), 0);
    EXPECT_EQ(device->counters().droppedRequests, 2);
    EXPECT_EQ(device->faultsLeft(RequestKind::BeginUpdate).dropRequests, 0);
}

TEST_F(FaultTest, DroppedRepliesLeaveTheWorkDone)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
    inject(RequestKind::CodePacket, [](ReplyFaults& f) { f.dropReplies = 1; });

    EXPECT_TRUE(send(frames::codePacket(dspStart, {1, 2, 3})).empty());
    EXPECT_EQ(device->flashBytes(dspStart, 3), (Bytes{1, 2, 3}));
    // The retry of a packet that was programmed finds its bytes no longer erased.
    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 3})), DeviceStatus::notErased);
    EXPECT_EQ(device->counters().droppedReplies, 1);
}

TEST_F(FaultTest, FaultsSetForALaterRequestStartThere)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
    ReplyFaults refusal;
    refusal.forceStatus = 1;
    refusal.status = 255;
    device->setFaultsFrom(RequestKind::CodePacket, 2, refusal);

    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1})), 0);
    EXPECT_EQ(statusOf(frames::codePacket(dspStart + 1, {2})), 255);
    EXPECT_EQ(statusOf(frames::codePacket(dspStart + 1, {2})), 0);
}

TEST_F(FaultTest, ADeviceThatAcceptsRewritesTakesOnlyTheSameBytesAgain)
{
    DeviceSettings settings;
    settings.acceptsSameBytesAgain = true;
    rebuild(settings);
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
    ASSERT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 3})), 0);

    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 3})), 0);
    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 4})), DeviceStatus::notErased);
    EXPECT_EQ(device->flashBytes(dspStart, 4), (Bytes{1, 2, 3, 0xFF}));
    EXPECT_EQ(device->flashActivity().packetsProgrammed, 1);
}

TEST_F(FaultTest, DelayedReplyLeavesWhenTheClockReachesIt)
{
    inject(RequestKind::Identity,
           [](ReplyFaults& f)
           {
               f.delayReplies = 1;
               f.delay = 5ms;
           });
    EXPECT_TRUE(send(frames::identityRequest()).empty());
    EXPECT_EQ(device->heldReplies(), 1);

    // Stops one microsecond short of the 5 ms delay, so the next step shows that the reply leaves
    // exactly when it is due.
    device->advanceClock(4999us);
    EXPECT_TRUE(replies.empty());
    device->advanceClock(1us);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0][1], 0x7E);

    EXPECT_EQ(send(frames::identityRequest()).size(), 1u) << "only one reply was to be delayed";
}

TEST_F(FaultTest, RepliesKeepTheirOrderBehindADelayedOne)
{
    inject(RequestKind::BeginUpdate,
           [](ReplyFaults& f)
           {
               f.delayReplies = 1;
               f.delay = 10ms;
           });
    send(frames::beginUpdate());
    // This reply has no delay of its own; it waits because the earlier one is still held. Both
    // then leave at 10 ms, the vendor reply (52) ahead of the identity reply (7E).
    EXPECT_TRUE(send(frames::identityRequest()).empty());

    device->advanceClock(10ms);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0][1], 0x52);
    EXPECT_EQ(replies[1][1], 0x7E);
}

TEST_F(FaultTest, CorruptedReadReplyCarriesAWrongChecksum)
{
    inject(RequestKind::DirectRead, [](ReplyFaults& f) { f.corruptChecksums = 1; });
    const auto corrupted = send(frames::directRead(cpldTag, 4));
    const auto intact = send(frames::directRead(cpldTag, 4));
    ASSERT_EQ(corrupted.size(), 1u);
    ASSERT_EQ(intact.size(), 1u);

    ASSERT_EQ(corrupted[0].size(), intact[0].size());
    Bytes differing;
    for (std::size_t i = 0; i < intact[0].size(); ++i)
        if (corrupted[0][i] != intact[0][i])
            differing.push_back(static_cast<uint8_t>(i));
    // Offset 16 follows 11 bytes of head and length, one group header and four data bytes.
    EXPECT_EQ(differing, (Bytes{16})) << "only the first checksum byte differs";
}

TEST_F(FaultTest, CorruptedCodePacketIsRefusedByTheDevicesChecksum)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
    inject(RequestKind::CodePacket, [](ReplyFaults& f) { f.corruptChecksums = 1; });

    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 3})), DeviceStatus::badChecksum);
    EXPECT_EQ(device->flashBytes(dspStart, 3), Bytes(3, 0xFF));
    // The refused packet left its bytes erased, so the same packet can be sent again. After a
    // dropped reply that fails, because the bytes are already programmed.
    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1, 2, 3})), 0);
}

TEST_F(FaultTest, ForcedStatusRefusesWithoutActing)
{
    beginUpdate();
    inject(RequestKind::Erase,
           [](ReplyFaults& f)
           {
               f.forceStatus = 1;
               f.status = 255;
           });
    // statusOf returns an int, so a status of 255 stays distinct from its -1 for no status reply.
    EXPECT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 255);
    // The area did not start out erased, so finding something other than FF shows that the erase
    // was skipped.
    EXPECT_NE(device->flashBytes(dspStart, 4), Bytes(4, 0xFF));
    EXPECT_EQ(device->flashActivity().erases, 0);
    EXPECT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
}

TEST_F(FaultTest, ForcedStatusReplacesADirectReadReply)
{
    inject(RequestKind::DirectRead,
           [](ReplyFaults& f)
           {
               f.forceStatus = ReplyFaults::always;
               f.status = 7;
           });
    EXPECT_EQ(statusOf(frames::directRead(cpldTag, 4)), 7);
    EXPECT_EQ(statusOf(frames::directRead(cpldTag, 4)), 7);
    // A fault set to always is not counted down by the two requests above.
    EXPECT_EQ(device->faultsLeft(RequestKind::DirectRead).forceStatus, ReplyFaults::always);
}

TEST_F(FaultTest, AnswersAsAnotherDevice)
{
    inject(RequestKind::Identity, [](ReplyFaults& f) { f.answerAsOtherDevice = 1; });
    inject(RequestKind::BeginUpdate,
           [](ReplyFaults& f)
           {
               f.answerAsOtherDevice = 1;
               f.otherDeviceByte = 0x11;
           });

    const auto identity = send(frames::identityRequest());
    ASSERT_EQ(identity.size(), 1u);
    // No other byte was set for this kind, so the default 6D appears; the status reply below
    // carries the chosen 11 in its device byte.
    EXPECT_EQ(identity[0][6], 0x6D);

    const auto status = send(frames::beginUpdate());
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0], (Bytes{0xF0, 0x52, 0x00, 0x11, 0x00, 0x00, 0xF7}));
}

TEST_F(FaultTest, PulledCableSilencesEverythingFromThePacketAfterK)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(dspStart, 0x1000)), 0);
    device->pullCableAfterCodePackets(2);

    EXPECT_EQ(statusOf(frames::codePacket(dspStart, {1})), 0);
    EXPECT_EQ(statusOf(frames::codePacket(dspStart + 1, {2})), 0);
    // Two packets were allowed through. The third is lost before it reaches the flash, and so is
    // the identity request after it, which makes the two lost frames counted below.
    EXPECT_TRUE(send(frames::codePacket(dspStart + 2, {3})).empty());
    EXPECT_TRUE(send(frames::identityRequest()).empty());
    EXPECT_TRUE(device->isCablePulled());
    EXPECT_EQ(device->flashBytes(dspStart, 3), (Bytes{1, 2, 0xFF}));
    EXPECT_EQ(device->counters().lostToPulledCable, 2);

    device->reconnectCable();
    EXPECT_EQ(send(frames::identityRequest()).size(), 1u);
}

TEST_F(FaultTest, TimingModelHoldsRepliesForWireAndFlashTime)
{
    TimingModel timing;
    timing.wireBytesPerSecond = 1000.0; // 1 ms per byte
    timing.eraseTimePer4KiB = 2ms;
    device->setTiming(timing);

    EXPECT_TRUE(send(frames::beginUpdate()).empty());
    // The reply is due after 6 + 7 = 13 ms, so at 12 ms it must still be held.
    device->advanceClock(12ms); // 6 bytes in, 7 bytes out
    EXPECT_TRUE(replies.empty());
    device->advanceClock(1ms);
    ASSERT_EQ(replies.size(), 1u);

    send(frames::erase(dspStart, 0x2000));
    // The erase frame has 16 bytes and 0x2000 covers two 4 KiB sectors, so the reply is due after
    // 16 + 4 + 7 = 27 ms; this stops one microsecond before that.
    device->advanceClock(16ms + 2 * 2ms + 7ms - 1us);
    EXPECT_EQ(replies.size(), 1u);
    device->advanceClock(1us);
    EXPECT_EQ(replies.size(), 2u);
}

// The benchmarks divide the updater's wall time by this figure, so idle gaps and injected delays
// must not inflate it.
TEST_F(FaultTest, BusyTimeCountsWireAndFlashWorkButNotWaitingOrAddedDelays)
{
    TimingModel timing;
    timing.wireBytesPerSecond = 1000.0; // 1 ms per byte
    timing.eraseTimePer4KiB = 2ms;
    device->setTiming(timing);
    ReplyFaults late;
    late.delayReplies = 1;
    late.delay = 50ms;
    device->setFaults(RequestKind::BeginUpdate, late);

    send(frames::beginUpdate());
    device->advanceClock(200ms); // the reply (13 ms) and its added delay, then idle
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(device->busyTime(), 13ms);

    ReplyFaults lostReply;
    lostReply.dropReplies = 1;
    device->setFaults(RequestKind::Erase, lostReply);
    send(frames::erase(dspStart, 0x2000)); // 16 bytes in and two sectors, no reply
    send(frames::erase(dspStart, 0x1000)); // 16 bytes in, one sector, 7 bytes out
    device->advanceClock(100ms);
    EXPECT_EQ(replies.size(), 2u);
    // The dropped reply costs no wire time, so the first erase adds 20 ms and the second 25 ms,
    // for 58 ms in total.
    EXPECT_EQ(device->busyTime(), 13ms + (16ms + 4ms) + (16ms + 2ms + 7ms));
}

// The other tests rely on this default when they expect replies straight from send.
TEST_F(FaultTest, TimingIsOffByDefault)
{
    EXPECT_TRUE(TimingModel{}.isOff());
    EXPECT_EQ(send(frames::beginUpdate()).size(), 1u);
}
