#include "platform/JuceMessageBoxes.h"
#include "platform/ThreadSleeper.h"
#include "support/BoxRefusingLookAndFeel.h"
#include "support/UpdateFixture.h"

#include <thread>

using namespace emulator;
using namespace testSupport;

// Destroying the panel while a worker is anywhere in its run: the destructor returns well within
// 2.5 s, sends nothing more to the device, shows no box, and has released the ports.
namespace
{
using namespace std::chrono_literals;

enum class Worker
{
    update,
    versionCheck
};

struct TeardownCase
{
    const char* name;
    Worker worker;
    RequestKind silentKind; // the exchange the worker is waiting in when the panel goes
    int silentAfter;        // replies of that kind that still come
};

void PrintTo(const TeardownCase& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

class TeardownTest : public UpdateFixture
{
protected:
    // Real 1 ms polls: the worker really is in its wait when the panel goes.
    MainComponent& makeRealTimePanel() { return makeRealTimePanel(boxes); }
    MainComponent& makeRealTimePanel(MessageBoxes& panelBoxes)
    {
        ownedPanel = std::make_unique<MainComponent>(
            Seams{ports, panelBoxes, realSleeper, resourceDirectory.resources()});
        pumpFor(5);
        return *ownedPanel;
    }

    // Destroys the panel and says how long that took, in milliseconds.
    double destroyPanel()
    {
        framesBeforeClose = device->receivedFrames().size();
        boxesBeforeClose = boxes.shown().size();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ownedPanel.reset();
        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        ports.waitUntilIdle();
        return took;
    }

    void expectClosedCleanly(double milliseconds)
    {
        EXPECT_LT(milliseconds, 2500.0);
        EXPECT_EQ(device->receivedFrames().size(), framesBeforeClose) << "a frame after the stop";
        EXPECT_EQ(boxes.shown().size(), boxesBeforeClose) << "a box after the stop";
        EXPECT_EQ(ports.openInputs(), 0);
        EXPECT_EQ(ports.openOutputs(), 0);
        RecordProperty("closeMilliseconds", static_cast<int>(milliseconds));
    }

    ThreadSleeper realSleeper;
    size_t framesBeforeClose = 0;
    size_t boxesBeforeClose = 0;
};

class TeardownDuringWaitTest : public TeardownTest, public testing::WithParamInterface<TeardownCase>
{
};

TEST_P(TeardownDuringWaitTest, ClosesWithinTheBound)
{
    const auto& param = GetParam();
    installImages();
    makeDevice();
    if (param.silentKind == RequestKind::CodePacket)
    {
        device->pullCableAfterCodePackets(param.silentAfter);
    }
    else
    {
        // The device stops answering once it has answered `silentAfter` requests of the kind.
        beforeDeviceReceives = [this, kind = param.silentKind, after = param.silentAfter,
                                seen = 0](const juce::MidiMessage&) mutable
        {
            if (device->counters().requestsOf(kind) == after && seen++ == 0)
            {
                ReplyFaults silent;
                silent.dropRequests = ReplyFaults::always;
                device->setFaults(kind, silent);
            }
        };
    }
    auto& panel = makeRealTimePanel();

    auto* button =
        param.worker == Worker::update ? panel.getExecuteButton() : panel.getVersionCheckButton();
    button->triggerClick();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const auto counters = device->counters();
            return param.silentKind == RequestKind::CodePacket ? counters.lostToPulledCable > 0
                                                               : counters.droppedRequests > 0;
        },
        20000));
    pumpFor(20); // the worker is now polling for a reply that will not come

    expectClosedCleanly(destroyPanel());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, TeardownDuringWaitTest,
    testing::Values(
        TeardownCase{"Identification", Worker::update, RequestKind::Identity, 0},
        TeardownCase{"PlanReads", Worker::update, RequestKind::DirectRead, 2},
        TeardownCase{"BeginUpdate", Worker::update, RequestKind::BeginUpdate, 0},
        TeardownCase{"EraseWait", Worker::update, RequestKind::Erase, 3},
        TeardownCase{"MidWrite", Worker::update, RequestKind::CodePacket, 40},
        TeardownCase{"VersionCheckIdentification", Worker::versionCheck, RequestKind::Identity, 0},
        TeardownCase{"VersionCheckReads", Worker::versionCheck, RequestKind::DirectRead, 3}),
    [](const testing::TestParamInfo<TeardownCase>& p) { return std::string(p.param.name); });

namespace
{
// The shipping boxes behind a record: each box is recorded, then held until the test lets it go
// on to JuceMessageBoxes, so that the test has stopped running the message loop by the time the
// box's message is posted (without a screen, that box could not be shown).
class HeldShippingBoxes : public MessageBoxes
{
public:
    explicit HeldShippingBoxes(RecordingMessageBoxes& recordTo) : record(recordTo) {}

    void show(juce::MessageBoxIconType icon, const juce::String& title,
              const juce::String& text) override
    {
        record.show(icon, title, text);
        asked = true;
        if (released.wait(20000))
            shipping.show(icon, title, text);
    }

    std::atomic<bool> asked{false};
    juce::WaitableEvent released;

private:
    RecordingMessageBoxes& record;
    JuceMessageBoxes shipping;
};
} // namespace

TEST_F(TeardownTest, WhileAMessageBoxIsWaiting)
{
    installImages();
    auto settings = DeviceSettings{};
    settings.versionUpMode = false; // the run ends in "Please set the Version-up mode."
    makeDevice(settings);
    HeldShippingBoxes shippingBoxes(boxes);
    auto& panel = makeRealTimePanel(shippingBoxes);

    panel.getExecuteButton()->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return shippingBoxes.asked.load(); }, 20000));
    // The message loop runs no more until the panel has gone: the worker waits in
    // JuceMessageBoxes for a box that cannot start, and only its give-up on the stop lets it end.
    shippingBoxes.released.signal();
    BoxRefusingLookAndFeel lookAndFeel;

    expectClosedCleanly(destroyPanel());
    lookAndFeel.pumpFor(100); // the box's message, posted before the stop, is handled now
    EXPECT_EQ(lookAndFeel.boxesAsked(), 0) << "a box after the stop";
}

TEST_F(TeardownTest, WhileTheWorkerWaitsForTheMessageThreadLock)
{
    installImages();
    makeDevice();
    auto& panel = makeRealTimePanel();

    panel.getExecuteButton()->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return panel.isThreadRunning(); }, 2000));
    // From here the message thread stops dispatching: once the update has begun, the worker
    // waits for the lock to show its first step, and never gets it.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (device->counters().requestsOf(RequestKind::BeginUpdate) == 0 &&
           juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(device->counters().requestsOf(RequestKind::BeginUpdate), 0)
        << "the update never began";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(device->counters().requestsOf(RequestKind::Erase) == 0);
    ASSERT_TRUE(panel.isThreadRunning());

    expectClosedCleanly(destroyPanel());
}

TEST_F(TeardownTest, InTheInstantTheWorkerGivesTheButtonsBack)
{
    installImages();
    makeDevice();
    auto& panel = makeRealTimePanel();

    panel.getVersionCheckButton()->triggerClick();
    // The report is the worker's last box; the buttons come back right after it.
    ASSERT_TRUE(pumpUntil([&] { return boxes.shown().size() == 1; }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return panel.getExitButton()->isEnabled(); }, 20000));

    expectClosedCleanly(destroyPanel());
}

TEST_F(TeardownTest, APressAsTheWorkerEndsStartsANewRun)
{
    installImages();
    makeDevice();
    auto& panel = makeRealTimePanel();

    for (int run = 1; run <= 10; ++run)
    {
        ASSERT_TRUE(pumpUntil([&] { return panel.getVersionCheckButton()->isEnabled(); }, 20000));
        // At once, while the worker that gave the button back may still be on its way out.
        panel.getVersionCheckButton()->triggerClick();
        ASSERT_TRUE(
            pumpUntil([&] { return boxes.shown().size() == static_cast<size_t>(run); }, 20000))
            << "run " << run;
    }
    ASSERT_TRUE(pumpUntil([&] { return !panel.isCheckVersionRunning(); }, 5000));
    pumpFor(20);
    EXPECT_EQ(controlStates(), allEnabled);
}
