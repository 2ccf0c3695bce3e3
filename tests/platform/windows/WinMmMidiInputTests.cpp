#include "FakeWinMmIn.h"
#include "platform/windows/WinMmMidiInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using testSupport::FakeWinMmIn;
using Bytes = FakeWinMmIn::Bytes;

// Collects what the input hands on; `onMessage` runs inside the delivery, on the driver's thread.
class Collector : public MidiInputPortCallback
{
public:
    void handleIncomingMidiMessage(MidiInputPort*, const juce::MidiMessage& message) override
    {
        const auto* data = message.getRawData();
        messages.emplace_back(data, data + message.getRawDataSize());
        if (onMessage)
            onMessage();
    }

    std::vector<Bytes> messages;
    std::function<void()> onMessage;
};

Bytes statusReply(unsigned char status)
{
    return {0xF0, 0x52, 0x00, 0x6C, 0x00, status, 0xF7};
}

Bytes longSysEx(std::size_t length)
{
    Bytes bytes(length, 0x35);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

class WinMmMidiInputTest : public testing::Test
{
protected:
    std::unique_ptr<WinMmMidiInput> openStarted()
    {
        auto input = WinMmMidiInput::open(0, collector, driver.functions());
        if (input != nullptr)
            input->start();
        return input;
    }

    FakeWinMmIn driver;
    Collector collector;
};

TEST_F(WinMmMidiInputTest, HandsOnEachMessageWholeAndKeepsEveryBufferWithTheDriver)
{
    auto input = openStarted();
    ASSERT_NE(input, nullptr);
    const auto spanning = longSysEx(WinMmMidiInput::bufferBytes * 2 + 100);
    std::vector<Bytes> sent;
    // More messages than buffers: each buffer must come back to the driver after it is read.
    for (int i = 0; i < 3 * static_cast<int>(WinMmMidiInput::bufferCount); ++i)
        sent.push_back(statusReply(static_cast<unsigned char>(i % 2)));
    sent.push_back(spanning);
    for (const auto& message : sent)
        driver.receiveAndReport(message);

    EXPECT_EQ(collector.messages, sent);
    EXPECT_EQ(driver.queuedBuffers(), WinMmMidiInput::bufferCount);
    EXPECT_TRUE(driver.faults().empty()) << driver.faults().front();
}

// The driver fills the next buffer with the device's next reply while the program still handles
// the reply before it (the updater sends its next request from inside that handling): the next
// reply must not be lost by giving its buffer back unread.
TEST_F(WinMmMidiInputTest, AReplyFilledWhileThePreviousIsHandledIsNotLost)
{
    auto input = openStarted();
    ASSERT_NE(input, nullptr);
    std::vector<MIDIHDR*> filledMeanwhile;
    collector.onMessage = [&]
    {
        if (filledMeanwhile.empty())
            filledMeanwhile = driver.receive(statusReply(0x00));
    };
    driver.receiveAndReport(statusReply(0x24));
    ASSERT_EQ(filledMeanwhile.size(), 1u);
    driver.report(filledMeanwhile.front());

    EXPECT_EQ(collector.messages, (std::vector<Bytes>{statusReply(0x24), statusReply(0x00)}));
    EXPECT_TRUE(driver.faults().empty()) << driver.faults().front();
}

TEST_F(WinMmMidiInputTest, HandsOnShortMessages)
{
    auto input = openStarted();
    ASSERT_NE(input, nullptr);
    driver.receiveShort(0x00403C90);
    driver.receiveShort(0x000000F8);
    driver.receiveShort(0x00000040); // a data byte without a status: not a message

    EXPECT_EQ(collector.messages, (std::vector<Bytes>{{0x90, 0x3C, 0x40}, {0xF8}}));
}

TEST_F(WinMmMidiInputTest, DropsAMessageTheDriverReportsBroken)
{
    auto input = openStarted();
    ASSERT_NE(input, nullptr);
    Bytes unfinished(WinMmMidiInput::bufferBytes, 0x35);
    unfinished.front() = 0xF0;
    const auto filled = driver.receive(unfinished);
    ASSERT_EQ(filled.size(), 1u);
    driver.report(filled.front(), MIM_LONGERROR);
    // Had the broken start been kept, this would end it as one message.
    driver.receiveAndReport({0x35, 0xF7});
    driver.receiveAndReport(statusReply(0x00));

    EXPECT_EQ(collector.messages, std::vector<Bytes>{statusReply(0x00)});
    EXPECT_EQ(driver.queuedBuffers(), WinMmMidiInput::bufferCount);
}

TEST_F(WinMmMidiInputTest, StopEndsDeliveryAndStartResumesIt)
{
    auto input = openStarted();
    ASSERT_NE(input, nullptr);
    driver.receiveAndReport(statusReply(0x00));
    input->stop();
    EXPECT_EQ(driver.queuedBuffers(), 0u); // handed back by the reset, not given again
    driver.receiveShort(0x00403C90);
    driver.receiveAndReport(statusReply(0x01));
    EXPECT_EQ(collector.messages.size(), 1u);

    input->start();
    EXPECT_EQ(driver.queuedBuffers(), WinMmMidiInput::bufferCount);
    driver.receiveAndReport(statusReply(0x02));
    EXPECT_EQ(collector.messages, (std::vector<Bytes>{statusReply(0x00), statusReply(0x02)}));
    EXPECT_TRUE(driver.faults().empty()) << driver.faults().front();
}

TEST_F(WinMmMidiInputTest, ClosingTakesEveryBufferBackFirst)
{
    driver.stillPlayingUnprepares = 3;
    {
        auto input = openStarted();
        ASSERT_NE(input, nullptr);
        driver.receiveAndReport(statusReply(0x00));
    }
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.preparedBuffers(), 0u);
    EXPECT_EQ(driver.unprepareCalls(), static_cast<int>(WinMmMidiInput::bufferCount) + 3);
    EXPECT_TRUE(driver.faults().empty()) << driver.faults().front();
}

// A notice the driver queued before the close, delivered after it: the input is gone, and the
// buffer named in it may be too.
TEST_F(WinMmMidiInputTest, ANoticeAfterTheInputClosedReachesNothing)
{
    openStarted().reset();
    driver.report(nullptr);

    EXPECT_TRUE(collector.messages.empty());
}

struct OpenFailureCase
{
    const char* name;
    MMRESULT openResult;
    MMRESULT prepareResult;
};

class WinMmMidiInputOpenFailure : public testing::TestWithParam<OpenFailureCase>
{
};

TEST_P(WinMmMidiInputOpenFailure, GivesNoInputAndLeavesTheDeviceClosed)
{
    FakeWinMmIn driver;
    driver.openResult = GetParam().openResult;
    driver.prepareResult = GetParam().prepareResult;
    Collector collector;

    EXPECT_EQ(WinMmMidiInput::open(0, collector, driver.functions()), nullptr);
    EXPECT_FALSE(driver.isOpen());
    EXPECT_TRUE(driver.faults().empty()) << driver.faults().front();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinMmMidiInputOpenFailure,
    testing::Values(OpenFailureCase{"DeviceInUse", MMSYSERR_ALLOCATED, MMSYSERR_NOERROR},
                    OpenFailureCase{"NoSuchDevice", MMSYSERR_BADDEVICEID, MMSYSERR_NOERROR},
                    OpenFailureCase{"BufferNotPrepared", MMSYSERR_NOERROR, MMSYSERR_NOMEM}),
    [](const testing::TestParamInfo<OpenFailureCase>& test) { return test.param.name; });
} // namespace
