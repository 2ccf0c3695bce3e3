/*
 * Makes one exchange of the update fail at a time and checks how the run ends: which box appears,
 * how many requests went out, how long the updater waited and what was programmed. The
 * parameterised test takes a request kind and its faults from a table row, sets them on the device
 * and runs the update. Two further tests lose code packets, once for six tries and once for good.
 * Waiting is counted in calls of the fixture's sleeper, not in real time.
 */
#include "support/UpdateFixture.h"

#include <atomic>
#include <optional>

using namespace emulator;
using namespace testSupport;

using Box = RecordingMessageBoxes::Box;

namespace
{
struct FailureCase
{
    const char* name;
    RequestKind kind;
    ReplyFaults faults;
    const char* message;
    size_t framesOfKind; // requests of that kind the updater makes before it gives up
    // Polls the updater waits for the reply to its last request before it gives up; empty where
    // the device answers.
    std::optional<long long> pollsWaited;
};

// A code packet is given up after 1000 polls, the other exchanges in the table after 30000.
constexpr long long longWait = 30000;
constexpr long long packetWait = 1000;

// Requests still show up in framesOfKind although their replies are lost, which is how the table
// can expect seven silent tries.
ReplyFaults silent()
{
    ReplyFaults faults;
    faults.dropReplies = ReplyFaults::always;
    return faults;
}

// With the default for times the retries are refused as well, so a case uses up all its attempts.
ReplyFaults refusing(uint8_t status, int times = ReplyFaults::always)
{
    ReplyFaults faults;
    faults.forceStatus = times;
    faults.status = status;
    return faults;
}

ReplyFaults badChecksums()
{
    ReplyFaults faults;
    faults.corruptChecksums = ReplyFaults::always;
    return faults;
}

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

class UpdateFailureTest : public UpdateFixture, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(UpdateFailureTest, ShowsItsOneMessageAndLeavesOnlyExit)
{
    const auto& param = GetParam();
    installImages();
    makeDevice();
    device->setFaults(param.kind, param.faults);
    // Overwritten at each frame on its way to the device, so after the run it holds the poll count
    // at the last request. It is atomic because the hook need not run on the test's thread.
    std::atomic<long long> sleepsAtLastFrame{-1};
    beforeDeviceReceives = [&](const juce::MidiMessage&)
    { sleepsAtLastFrame = sleeper.sleeps.load(); };
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error(param.message)});
    EXPECT_EQ(framesOfKind(param.kind).size(), param.framesOfKind);
    if (param.pollsWaited)
    {
        // Only the wait after the last request counts. In EraseTimesOut seven tries wait in turn,
        // but each new request moves the mark, so the difference is 30000 and not 210000.
        EXPECT_EQ(sleeper.sleeps.load() - sleepsAtLastFrame.load(), *param.pollsWaited);
    }
    EXPECT_EQ(controlStates(), onlyExit);
    EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
    EXPECT_TRUE(device->pcieUntouched());
    // A run that fails earlier must not send an end-update; only where that exchange is itself the
    // failing one is a frame of it expected.
    if (param.kind != RequestKind::EndUpdate)
    {
        EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());
    }
}

// Identification, begin and end get a single try, while tag reads, erases and code packets get
// seven. Silence ends in a numbered time-out, with 3 shared by reads and erases; a bad checksum or
// status ends in the transfer error, where no poll count is checked.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, UpdateFailureTest,
    testing::Values(FailureCase{"IdentificationTimesOut", RequestKind::Identity, silent(),
                                "Time out error(1)", 1, longWait},
                    FailureCase{"BeginUpdateTimesOut", RequestKind::BeginUpdate, silent(),
                                "Time out error(2)", 1, longWait},
                    FailureCase{"TagReadTimesOut", RequestKind::DirectRead, silent(),
                                "Time out error(3)", 7, longWait},
                    FailureCase{"TagReadChecksumsAreBad", RequestKind::DirectRead, badChecksums(),
                                "Transfer error occurred.", 7, std::nullopt},
                    FailureCase{"EraseTimesOut", RequestKind::Erase, silent(), "Time out error(3)",
                                7, longWait},
                    FailureCase{"CodePacketTimesOut", RequestKind::CodePacket, silent(),
                                "Time out error(4)", 7, packetWait},
                    FailureCase{"EndUpdateTimesOut", RequestKind::EndUpdate, silent(),
                                "Time out error(5)", 1, longWait},
                    FailureCase{"BeginUpdateRefused", RequestKind::BeginUpdate, refusing(0x30),
                                "Transfer error occurred.", 1, std::nullopt},
                    FailureCase{"EndUpdateRefused", RequestKind::EndUpdate, refusing(0x30),
                                "Transfer error occurred.", 1, std::nullopt},
                    FailureCase{"EndUpdateAnswersNotInVersionUpMode", RequestKind::EndUpdate,
                                refusing(11), "Transfer error occurred.", 1, std::nullopt},
                    FailureCase{"SevenPacketsRefused", RequestKind::CodePacket, refusing(0xFF),
                                "Transfer error occurred.", 7, std::nullopt},
                    FailureCase{"SevenErasePassesRefused", RequestKind::Erase, refusing(0x01),
                                "Transfer error occurred.", 7, std::nullopt}),
    [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

class UpdateRecoveryTest : public UpdateFixture
{
};

TEST_F(UpdateRecoveryTest, SixSilentPacketsThenAnAnswerCarryOn)
{
    installImages();
    makeDevice(settingsWithImageTags());
    ReplyFaults faults;
    // One fewer than the seven tries a packet gets, so the last one allowed is answered.
    faults.dropRequests = 6;
    device->setFaults(RequestKind::CodePacket, faults);
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    // Each silent attempt waits its 1000 polls.
    EXPECT_GE(sleeper.sleeps.load(), 6000);
}

TEST_F(UpdateRecoveryTest, DeviceFallingSilentMidWriteEndsWithTimeOutAndWritesNothingUnplanned)
{
    installImages();
    makeDevice();
    device->pullCableAfterCodePackets(100);
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Time out error(4)")});
    // The packets before the cut stay programmed and the retries after it add none.
    EXPECT_EQ(device->flashActivity().packetsProgrammed, 100);
    EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
    EXPECT_TRUE(device->pcieUntouched());
    EXPECT_EQ(controlStates(), onlyExit);
}
