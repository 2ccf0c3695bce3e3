// The link as the window holds it: replies from the open input's own delivery thread, exchanges
// on a worker while the message thread runs, and the window's stop. These need threads and the
// window, so they run natively only; the link's exchanges themselves are ExchangeTests.

#include "DeviceReplies.h"
#include "support/PanelFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace testSupport;

namespace
{
class LinkOnThePanelTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        input = ports.addInput("QTR-4 In");
        ports.addOutput("QTR-4 Out",
                        [this](const juce::MidiMessage&)
                        {
                            if (whileSending)
                                whileSending();
                            if (!answer.empty())
                                ports.deliver(input, rawMessage(answer));
                        });
        makePanel();
        ASSERT_TRUE(probe().openPorts(0, 0));
        // As the panel leaves them while a worker runs.
        ownedPanel->setAllButtonStatus(0);
    }

    template <typename Exchange> void runOnWorker(Exchange exchange)
    {
        std::atomic<bool> done{false};
        std::thread worker(
            [&]
            {
                exchange();
                done = true;
            });
        const bool finished = pumpUntil([&] { return done.load(); }, 60000);
        worker.join();
        ports.waitUntilIdle();
        ASSERT_TRUE(finished);
    }

    bool anyControlEnabled() const
    {
        return ownedPanel->getExitButton()->isEnabled() ||
               ownedPanel->getExecuteButton()->isEnabled() ||
               ownedPanel->getVersionCheckButton()->isEnabled() ||
               ownedPanel->getRescanButton()->isEnabled();
    }

    int input = 0;
    Bytes answer;
    std::function<void()> whileSending;
};
} // namespace

TEST_F(LinkOnThePanelTest, RepliesArriveThroughTheOpenInputsDeliveryThread)
{
    ports.deliver(input, rawMessage(identityReplyOfFamily(0x6C)));
    ports.waitUntilIdle();

    EXPECT_EQ(probe().replyStatus().load(), 0);
    EXPECT_EQ(probe().deviceId().load(), 108);
}

// Identification and version reads give no control back, whatever their end: the run they belong
// to does.
TEST_F(LinkOnThePanelTest, IdentificationAndVersionReadsGiveNoControlBack)
{
    const struct
    {
        const char* name;
        Bytes answer;
    } answers[] = {{"silence", {}},
                   {"another device", identityReplyOfFamily(0x6D)},
                   {"the supported device", identityReplyOfFamily(0x6C)}};
    for (const auto& each : answers)
    {
        SCOPED_TRACE(each.name);
        answer = each.answer;
        runOnWorker([&] { probe().deviceLink().checkID(); });
        EXPECT_FALSE(anyControlEnabled());

        unsigned char tag[5] = {};
        runOnWorker([&] { probe().deviceLink().getDeviceVersion(RomRegion::Cpld, tag); });
        EXPECT_FALSE(anyControlEnabled());
    }
    EXPECT_FALSE(boxes.shown().empty());
}

// A device that takes nothing holds a send until the worker is told to stop, as the raw MIDI
// output does. Raising the stop must not wait for that send, or a closing window would hang.
TEST_F(LinkOnThePanelTest, StopIsRaisedWhileASendWaitsOnADeviceThatTakesNothing)
{
    using namespace std::chrono_literals;
    std::atomic<bool> sending{false};
    whileSending = [&]
    {
        sending = true;
        // The cap only keeps a failing run from hanging.
        const auto cap = std::chrono::steady_clock::now() + 10s;
        while (!ownedPanel->threadShouldExit() && std::chrono::steady_clock::now() < cap)
            std::this_thread::sleep_for(1ms);
    };

    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            probe().deviceLink().checkID();
            done = true;
        });
    const bool sendStarted = pumpUntil([&] { return sending.load(); });
    auto stopping = std::async(std::launch::async, [&] { probe().raiseStop(); });
    const bool stoppedPromptly = stopping.wait_for(5s) == std::future_status::ready;
    const bool workerEnded = pumpUntil([&] { return done.load(); }, 15000);
    worker.join();

    EXPECT_TRUE(sendStarted);
    EXPECT_TRUE(stoppedPromptly);
    EXPECT_TRUE(workerEnded);
    EXPECT_TRUE(boxes.shown().empty());
}
