/*
 * Exercises writeAllOrGiveUp() and drainOrGiveUp() against a simulated device, without real
 * waiting. FakeDevice is both the output and the source of the StallContext, so the code under
 * test reads the fake's clock and moves it by waiting. Each wait also lets the device empty part
 * of its buffer, which makes elapsed time and progress exactly repeatable. The tests then compare
 * the result, the time passed and the bytes accepted.
 */
#include "platform/StallingOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The first limit holds while no stop is raised, the second once one is; the drain test below
// expects the second even without a stop.
constexpr StallLimits limits{10s, 1s};

// A device behind a kernel buffer, on a clock of its own that only waiting moves: every wait
// passes the time asked for, and the device takes `takenPerWait` bytes out of the buffer until
// it has taken `takesAtMost` in all.
class FakeDevice : public StallingOutput
{
public:
    size_t bufferSize = 256;
    size_t takenPerWait = 64;
    // The default never runs out; a smaller value makes the device get stuck after that many
    // bytes.
    size_t takesAtMost = SIZE_MAX;
    bool fails = false;
    // Empty means no stop is ever raised, and 0s means it is raised from the very first check.
    std::optional<Clock::duration> stopRaisedAfter;

    Clock::time_point now = Clock::time_point{} + 1h;
    // Must stay below now, because members are initialised in the order of their declaration.
    const Clock::time_point start = now;
    size_t buffered = 0;
    size_t takenByDevice = 0;
    std::vector<unsigned char> accepted;
    // For each write that took bytes: how many, and how many were still buffered before it.
    struct Write
    {
        size_t taken;
        size_t bufferedBefore;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;

    StallContext context()
    {
        // The callbacks hold a pointer to this device, so the context must not outlive it.
        return {limits, [this] { return stopRaisedAfter && now - start >= *stopRaisedAfter; },
                [this] { return now; }, [this](std::chrono::milliseconds span) { pass(span); }};
    }

    Clock::duration elapsed() const { return now - start; }

    // A negative result reports a failed output, while 0 only says that the buffer is full at the
    // moment.
    long tryWrite(const unsigned char* bytes, size_t length) override
    {
        if (fails)
            return -5;
        // Cannot wrap, since buffered never exceeds bufferSize: bytes are added here only up to
        // the free room.
        const size_t taken = std::min(length, bufferSize - buffered);
        if (taken > 0)
            writes.push_back({taken, buffered});
        accepted.insert(accepted.end(), bytes, bytes + taken);
        buffered += taken;
        return static_cast<long>(taken);
    }

    size_t bytesPending() override { return buffered; }

    size_t capacity() override { return bufferSize; }

    // Passes the full span even if room appears sooner, so elapsed times come out as whole waits.
    void waitForRoom(std::chrono::milliseconds longest) override { pass(longest); }

private:
    void pass(std::chrono::milliseconds span)
    {
        now += span;
        // With takesAtMost at 1000 and 64 per wait, fifteen waits take 960 bytes, the sixteenth
        // takes 40 and later ones take none. The middle term keeps buffered from going below zero.
        const size_t taken = std::min({takenPerWait, buffered, takesAtMost - takenByDevice});
        buffered -= taken;
        takenByDevice += taken;
    }
};

std::vector<unsigned char> message(size_t length)
{
    std::vector<unsigned char> bytes(length);
    // Values stay below 0x80, as MIDI data bytes do, and neighbours differ, so a shifted or lost
    // byte shows.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(i % 128);
    return bytes;
}

struct WriteCase
{
    const char* name;
    size_t takesAtMost;
    std::optional<Clock::duration> stopRaisedAfter;
    bool written;
    // Both bounds count from the start of the write, not from the stall. A device stuck at 1000
    // bytes stops after 16 waits of 20 ms, or 0.32 s, so the limits of 10 s and 1 s end the write
    // near 10.32 s and 1.32 s. With a stop at 5 s the stall is already longer than the short
    // limit, so the write ends almost at once.
    Clock::duration elapsedAtLeast;
    Clock::duration elapsedAtMost;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class StallingOutputWrite : public testing::TestWithParam<WriteCase>
{
};

TEST_P(StallingOutputWrite, GivesUpOnlyWhenTheDeviceTakesNothingForTheLimit)
{
    const auto& c = GetParam();
    FakeDevice device;
    device.takesAtMost = c.takesAtMost;
    device.stopRaisedAfter = c.stopRaisedAfter;
    const auto bytes = message(4700);

    EXPECT_EQ(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()), c.written);
    EXPECT_GE(device.elapsed(), c.elapsedAtLeast);
    EXPECT_LE(device.elapsed(), c.elapsedAtMost);
    // Whatever was handed over is the message's beginning, in order.
    ASSERT_LE(device.accepted.size(), bytes.size());
    // The size check before this keeps the comparison from running past the end of bytes.
    EXPECT_TRUE(std::equal(device.accepted.begin(), device.accepted.end(), bytes.begin()));
    if (c.written)
    {
        EXPECT_EQ(device.accepted, bytes);
    }
}

// 4700 bytes through a 256-byte buffer at 64 bytes per 20 ms wait take about 1.4 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, StallingOutputWrite,
    testing::Values(
        WriteCase{"SlowDeviceGetsTheWholeMessage", SIZE_MAX, std::nullopt, true, 1s, 2s},
        WriteCase{"SlowDeviceGetsTheWholeMessageEvenWhileStopping", SIZE_MAX, 0s, true, 1s, 2s},
        WriteCase{"StuckDeviceIsGivenUpAfterTheLongLimit", 1000, std::nullopt, false, 10s, 11s},
        WriteCase{"StuckDeviceIsGivenUpAfterTheShortLimitWhenStopping", 1000, 0s, false, 1s,
                  1500ms},
        WriteCase{"StopDuringALongStallEndsTheWaitAtOnce", 1000, 5s, false, 5s, 5100ms}),
    [](const testing::TestParamInfo<WriteCase>& test) { return test.param.name; });

TEST(StallingOutputWriteFailure, AFailedOutputEndsTheWriteAtOnce)
{
    FakeDevice device;
    device.fails = true;
    const auto bytes = message(10);
    EXPECT_FALSE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_EQ(device.elapsed(), 0s);
}

TEST(StallingOutputWriteFailure, AMessageThatFitsNeedsNoWait)
{
    FakeDevice device;
    const auto bytes = message(200);
    // Success means that the buffer took the message, not the device: all 200 bytes are still
    // pending here.
    EXPECT_TRUE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_EQ(device.elapsed(), 0s);
}

// An earlier message still in the buffer, partly taken by the device: the next message that fits
// must not go in beside it, where the device could read a piece of it before the whole is there.
TEST(StallingOutputWholeWrite, AMessageThatFitsGoesInWholeOnceTheBufferIsEmpty)
{
    FakeDevice device;
    const auto earlier = message(200);
    ASSERT_TRUE(writeAllOrGiveUp(device, earlier.data(), earlier.size(), device.context()));
    const auto bytes = message(250);
    EXPECT_TRUE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    // After the first write 56 bytes are free, and none of them may be used for the second
    // message. The 0 in the second entry proves that the buffer had emptied first.
    EXPECT_EQ(device.writes, (std::vector<FakeDevice::Write>{{200, 0}, {250, 0}}));
}

TEST(StallingOutputWholeWrite, AStuckEarlierMessageIsGivenUpWithNothingOfTheNextOneWritten)
{
    FakeDevice device;
    // The device takes 100 of the 200 bytes in two waits and then stops. The other 100 keep the
    // buffer from ever emptying, so the second message is never begun.
    device.takesAtMost = 100;
    const auto earlier = message(200);
    ASSERT_TRUE(writeAllOrGiveUp(device, earlier.data(), earlier.size(), device.context()));
    const auto bytes = message(250);
    EXPECT_FALSE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_EQ(device.accepted.size(), earlier.size());
    EXPECT_GE(device.elapsed(), 10s);
    EXPECT_LE(device.elapsed(), 11s);
}

TEST(StallingOutputWholeWrite, AMessageLongerThanTheBufferStillGoesInPieces)
{
    FakeDevice device;
    const auto bytes = message(600);
    // 600 bytes can never fit into 256, so waiting for room for the whole message would never end.
    EXPECT_TRUE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_EQ(device.accepted, bytes);
    EXPECT_GT(device.writes.size(), 1u);
}

TEST(StallingOutputDrain, WaitsWhileTheDeviceTakesTheRest)
{
    FakeDevice device;
    // Fills the buffer exactly, which leaves four waits of 64 bytes for the drain.
    const auto bytes = message(256);
    ASSERT_TRUE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_TRUE(drainOrGiveUp(device, device.context()));
    EXPECT_EQ(device.bytesPending(), 0u);
}

TEST(StallingOutputDrain, GivesUpOnADeviceThatTakesNothingWithinTheShortLimit)
{
    FakeDevice device;
    device.takesAtMost = 100;
    const auto bytes = message(256);
    ASSERT_TRUE(writeAllOrGiveUp(device, bytes.data(), bytes.size(), device.context()));
    EXPECT_FALSE(drainOrGiveUp(device, device.context()));
    EXPECT_GE(device.elapsed(), 1s);
    EXPECT_LE(device.elapsed(), 1100ms);
}

TEST(StallingOutputDrain, AnEmptyBufferNeedsNoWait)
{
    FakeDevice device;
    EXPECT_TRUE(drainOrGiveUp(device, device.context()));
    EXPECT_EQ(device.elapsed(), 0s);
}
} // namespace
