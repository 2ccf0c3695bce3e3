// The shipping boxes as the panel's workers use them: from a worker the box is left to the message
// thread while the worker waits; a worker told to stop gives up a box that has not appeared yet,
// and that box never appears.

#include "platform/JuceMessageBoxes.h"
#include "support/BoxRefusingLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace testSupport;

namespace
{
// Shows one box through the shipping boxes, as a worker of the panel does.
class BoxShowingWorker : public juce::Thread
{
public:
    BoxShowingWorker() : juce::Thread("box-showing worker") {}
    ~BoxShowingWorker() override { stopThread(-1); }

    std::atomic<bool> returned{false};

private:
    void run() override
    {
        boxes.show(juce::MessageBoxIconType::WarningIcon, "ERROR", "Time out error(4)");
        returned = true;
    }

    JuceMessageBoxes boxes;
};
} // namespace

TEST(JuceMessageBoxes, AWorkerToldToStopGivesUpABoxThatHasNotAppearedAndItNeverDoes)
{
    // The message loop does not run until the worker has returned, so its box cannot start.
    auto worker = std::make_unique<BoxShowingWorker>();
    worker->startThread();
    juce::Thread::sleep(100); // mostly inside its wait by now; either way the stop must end it
    worker->signalThreadShouldExit();
    if (!worker->waitForThreadToExit(10000))
    {
        // Only the message loop could free it, and that would show the box: it is left behind.
        worker.release();
        FAIL() << "the worker still waited for its box 10 s after the stop";
    }
    EXPECT_TRUE(worker->returned.load());

    BoxRefusingLookAndFeel lookAndFeel;
    lookAndFeel.pumpFor(100); // the box's message, posted before the stop, is handled now
    EXPECT_EQ(lookAndFeel.boxesAsked(), 0) << "a box after the stop";
}
