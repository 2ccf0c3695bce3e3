/*
 * Checks how WinMmMidiOutput sends, gives up and cleans up, using a fake driver with its own clock
 * so that limits of several seconds cost no real time. Each test sets the driver's behaviour
 * first, opens an output over it, writes, and then reads the driver's counters. The driver is
 * declared before the output and so outlives it. Where closing matters, the output is destroyed
 * explicitly before the last checks, so that faults made during its destruction are seen too.
 */
#include "FakeWinMm.h"
#include "platform/windows/WinMmMidiOutput.h"

#include <gtest/gtest.h>

#include <climits>

using testSupport::FakeWinMm;

namespace
{
using namespace std::chrono_literals;

// The output's own limits, handed to the stall context. The durations in the stuck cases below are
// written out as numbers and have to follow if these change.
constexpr StallLimits limits = WinMmMidiOutput::stallLimits;

// Builds a framed message whose data bytes stay below 0x80 and vary with position, so lost or
// shifted bytes show in a comparison. Length 4 gives F0 01 02 F7. The length must be at least 2 to
// hold both ends.
FakeWinMm::Bytes sysEx(size_t length)
{
    FakeWinMm::Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(i % 128);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

// An output over the fake driver, on the driver's clock.
std::unique_ptr<WinMmMidiOutput> openOn(FakeWinMm& driver,
                                        std::optional<FakeWinMm::Clock::duration> stopAfter = {})
{
    return WinMmMidiOutput::open(0, driver.functions(), driver.stallContext(limits, stopAfter));
}

bool write(WinMmMidiOutput& output, const FakeWinMm::Bytes& bytes)
{
    return output.write(bytes.data(), bytes.size());
}
} // namespace

TEST(WinMmMidiOutput, SendsEachMessageWholeAndWaitsUntilTheDriverIsDone)
{
    FakeWinMm driver;
    driver.completesAfter = 60ms; // a 4.7 kB packet on a USB-MIDI driver
    auto output = openOn(driver);
    ASSERT_NE(output, nullptr);
    const auto packet = sysEx(4700);
    const FakeWinMm::Bytes noteOn{0x90, 0x3C, 0x40};

    EXPECT_TRUE(write(*output, packet));
    // The driver's clock has passed the completion time, so write did not return while the device
    // was still taking the bytes.
    EXPECT_GE(driver.elapsed(), 60ms);
    EXPECT_FALSE(driver.holdsAHeader());
    EXPECT_TRUE(write(*output, noteOn));
    // createSysExMessage adds F0 and F7 itself, so only the 4698 bytes between them are passed,
    // and the driver should see the same 4700-byte packet again.
    output->sendMessageNow(juce::MidiMessage::createSysExMessage(packet.data() + 1, 4698));

    EXPECT_EQ(driver.delivered(), (std::vector<FakeWinMm::Bytes>{packet, noteOn, packet}));
    EXPECT_EQ(driver.longMsgCalls(), 3);
    EXPECT_EQ(driver.resetCalls(), 0);
    output.reset();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.closeCalls(), 1);
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
}

struct StuckCase
{
    const char* name;
    // Time on the driver's clock at which the stop is raised; no value means it never is.
    std::optional<FakeWinMm::Clock::duration> stopAfter;
    // The lower bound catches giving up too early, the upper one waiting on past the limit.
    FakeWinMm::Clock::duration endsAtLeast;
    FakeWinMm::Clock::duration endsAtMost;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const StuckCase& c, std::ostream* out)
{
    *out << c.name;
}

class WinMmMidiOutputStuck : public testing::TestWithParam<StuckCase>
{
};

// A device that never takes the message: the driver keeps the header until it is reset.
TEST_P(WinMmMidiOutputStuck, GivesUpWithinItsLimitAndFreesTheBufferOnlyOnceTheDriverGaveItBack)
{
    const auto& c = GetParam();
    FakeWinMm driver;
    // Emptying the optional means never; its default of zero would complete the message at once.
    driver.completesAfter.reset();
    auto output = openOn(driver, c.stopAfter);
    ASSERT_NE(output, nullptr);

    EXPECT_FALSE(write(*output, sysEx(4700)));
    EXPECT_GE(driver.elapsed(), c.endsAtLeast);
    EXPECT_LE(driver.elapsed(), c.endsAtMost);
    EXPECT_EQ(driver.resetCalls(), 1);
    EXPECT_FALSE(driver.holdsAHeader()) << "the header was not unprepared after the reset";
    EXPECT_EQ(driver.delivered().size(), 0u);

    // A failed output stays failed: nothing more reaches the driver.
    EXPECT_FALSE(write(*output, sysEx(16)));
    // Still one call after two writes: the second was refused before it reached the driver.
    EXPECT_EQ(driver.longMsgCalls(), 1);
    output.reset();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
}

// Without a stop the wait lasts 10 s. A stop present from the start shortens it to 1 s. A stop at
// 4 s comes when that short limit has already passed, so the write ends there and not at 5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinMmMidiOutputStuck,
    testing::Values(StuckCase{"GivesUpAfterTheLongLimit", std::nullopt, 10s, 10100ms},
                    StuckCase{"StopBeforeTheSendEndsItWithinTheShortLimit", 0s, 1s, 1100ms},
                    StuckCase{"StopDuringTheWaitEndsItAtOnce", 4s, 4s, 4100ms}),
    [](const testing::TestParamInfo<StuckCase>& test) { return test.param.name; });

struct DriverErrorCase
{
    const char* name;
    // Points at the driver result to fail, so one test body covers both the prepare and the send
    // step.
    MMRESULT FakeWinMm::*step;
    MMRESULT result;
};

void PrintTo(const DriverErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class WinMmMidiOutputDriverError : public testing::TestWithParam<DriverErrorCase>
{
};

TEST_P(WinMmMidiOutputDriverError, FailsTheSendAndEveryLaterOne)
{
    const auto& c = GetParam();
    FakeWinMm driver;
    driver.*c.step = c.result;
    auto output = openOn(driver);
    ASSERT_NE(output, nullptr);

    EXPECT_FALSE(write(*output, sysEx(300)));
    EXPECT_FALSE(driver.holdsAHeader());
    // Remembered rather than written as a number, because a failed prepare need not lead to a send
    // call at all.
    const int longMsgs = driver.longMsgCalls();
    // The driver works again from here, so the second failure can only come from the output
    // remembering the first.
    driver.*c.step = MMSYSERR_NOERROR;
    EXPECT_FALSE(write(*output, sysEx(300)));
    EXPECT_EQ(driver.longMsgCalls(), longMsgs);
    EXPECT_EQ(driver.delivered().size(), 0u);
    output.reset();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinMmMidiOutputDriverError,
    testing::Values(
        DriverErrorCase{"LongMsgNotReady", &FakeWinMm::longMsgResult, MIDIERR_NOTREADY},
        DriverErrorCase{"LongMsgDeviceGone", &FakeWinMm::longMsgResult, MMSYSERR_NODRIVER},
        DriverErrorCase{"LongMsgInvalidHandle", &FakeWinMm::longMsgResult, MMSYSERR_INVALHANDLE},
        DriverErrorCase{"LongMsgUnpreparedHeader", &FakeWinMm::longMsgResult, MIDIERR_UNPREPARED},
        DriverErrorCase{"PrepareOutOfMemory", &FakeWinMm::prepareResult, MMSYSERR_NOMEM}),
    [](const testing::TestParamInfo<DriverErrorCase>& test) { return test.param.name; });

TEST(WinMmMidiOutput, RetriesAnUnprepareThatFindsTheHeaderStillPlaying)
{
    FakeWinMm driver;
    driver.stillPlayingUnprepares = 3;
    auto output = openOn(driver);
    ASSERT_NE(output, nullptr);

    EXPECT_TRUE(write(*output, sysEx(300)));
    // Three refusals and the call that succeeds. The write still counts as sent, and the output
    // stays usable for the next one.
    EXPECT_EQ(driver.unprepareCalls(), 4);
    EXPECT_FALSE(driver.holdsAHeader());
    EXPECT_TRUE(write(*output, sysEx(300)));
    EXPECT_EQ(driver.delivered().size(), 2u);
    output.reset();
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
}

TEST(WinMmMidiOutput, KeepsABufferTheDriverNeverLetsGo)
{
    FakeWinMm driver;
    // More refusals than any test could use up, so the header is never released, although the
    // device did take the bytes.
    driver.stillPlayingUnprepares = INT_MAX;
    auto output = openOn(driver);
    ASSERT_NE(output, nullptr);

    EXPECT_FALSE(write(*output, sysEx(300)));
    // Asked a bounded number of times, within a fraction of the short limit.
    EXPECT_LE(driver.unprepareCalls(), 10);
    EXPECT_LT(driver.elapsed(), 200ms);
    EXPECT_FALSE(write(*output, sysEx(300)));
    EXPECT_EQ(driver.longMsgCalls(), 1);
    output.reset();

    // Destroying the output may ask again, so the bound is wider than after the write, but it must
    // still end.
    EXPECT_LE(driver.unprepareCalls(), 20);
    // The driver still holds the header, so its memory has to stay alive and unchanged even after
    // the output is gone.
    EXPECT_TRUE(driver.heldBytesIntact()) << "the buffer was freed or changed under the driver";
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
}

struct OpenErrorCase
{
    const char* name;
    MMRESULT result;
};

void PrintTo(const OpenErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class WinMmMidiOutputOpenError : public testing::TestWithParam<OpenErrorCase>
{
};

TEST_P(WinMmMidiOutputOpenError, GivesNoOutput)
{
    FakeWinMm driver;
    // Set before openOn, because the driver is opened inside that call.
    driver.openResult = GetParam().result;

    EXPECT_EQ(openOn(driver), nullptr);
    // A failed open gives no handle, so there is nothing to close.
    EXPECT_EQ(driver.closeCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinMmMidiOutputOpenError,
                         testing::Values(OpenErrorCase{"HeldByAnotherProgram", MMSYSERR_ALLOCATED},
                                         OpenErrorCase{"Unplugged", MMSYSERR_BADDEVICEID},
                                         OpenErrorCase{"NoDriver", MMSYSERR_NODRIVER}),
                         [](const testing::TestParamInfo<OpenErrorCase>& test)
                         { return test.param.name; });
