/*
 * Destroys the window in the middle of an update, while a fake WinMM driver still holds a message,
 * and checks that the shutdown is quick and leaves nothing open. The panel's output goes through
 * the WinMM output to the fake driver, which passes delivered bytes to the emulated device; the
 * replies come back through the virtual ports.
 */
#include "FakeWinMm.h"
#include "platform/ThreadSleeper.h"
#include "platform/windows/WinMmMidiOutput.h"
#include "support/UpdateFixture.h"

#include <atomic>

using namespace testSupport;

namespace
{
// The virtual ports' inputs, and outputs that go through the WinMM output to a fake driver.
class PortsWithWinMmOutput : public MidiPortSystem
{
public:
    PortsWithWinMmOutput(emulator::VirtualMidiPorts& virtualPorts, FakeWinMm& fakeDriver)
        : inputs(virtualPorts), driver(fakeDriver)
    {
    }

    juce::StringArray getInputNames() override { return inputs.getInputNames(); }
    juce::StringArray getOutputNames() override { return {"Fake WinMM Port"}; }
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override
    {
        return inputs.openInput(index, callback);
    }
    std::unique_ptr<MidiOutputPort> openOutput(int) override
    {
        return WinMmMidiOutput::open(0, driver.functions());
    }

private:
    emulator::VirtualMidiPorts& inputs;
    FakeWinMm& driver;
};

bool isCodePacket(const FakeWinMm::Bytes& bytes)
{
    // The size test comes first and keeps index 4 in range for short messages.
    return bytes.size() > 4 && bytes[1] == 0x52 && bytes[4] == 0x02;
}
} // namespace

// Closing the window while the device has stopped taking a message that the driver holds.
class WinMmTeardownTest : public UpdateFixture
{
};

TEST_F(WinMmTeardownTest, ClosingWhileTheDriverHoldsAMessageEndsWithinTheBound)
{
    installImages();
    makeDevice();
    FakeWinMm driver;
    driver.onDelivered = [this](const FakeWinMm::Bytes& bytes)
    { device->receive(juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()))); };
    std::atomic<int> codePackets{0};
    // The counter moves for code packets only, so this holds for the 40th of them and for no other
    // message.
    driver.stallsFrom = [&codePackets](const FakeWinMm::Bytes& bytes)
    { return isCodePacket(bytes) && ++codePackets == 40; };
    PortsWithWinMmOutput system(ports, driver);
    ThreadSleeper realSleeper;
    // Built by hand because makePanel() would connect the fixture's own ports and its counting
    // sleeper.
    ownedPanel = std::make_unique<MainComponent>(
        Seams{system, boxes, realSleeper, resourceDirectory.resources()});
    pumpFor(5);

    ownedPanel->getExecuteButton()->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return codePackets >= 40; }, 60000)) << "the update never wrote";
    pumpFor(20); // the worker is now waiting for a message the device will never take
    ASSERT_TRUE(driver.holdsAHeader());
    ASSERT_TRUE(ownedPanel->isThreadRunning());

    // Taken before the close, so that the comparisons below show just what the shutdown itself
    // sent or displayed.
    const auto sendsBeforeClose = driver.longMsgCalls();
    const auto boxesBeforeClose = boxes.shown().size();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The destructor does the whole shutdown, so it alone is timed.
    ownedPanel.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    // Lets deliveries still under way in the virtual ports finish before the state is checked.
    ports.waitUntilIdle();

    EXPECT_LT(took, 2500.0);
    EXPECT_EQ(driver.longMsgCalls(), sendsBeforeClose) << "a message sent after the stop";
    EXPECT_EQ(boxes.shown().size(), boxesBeforeClose) << "a box after the stop";
    EXPECT_EQ(driver.resetCalls(), 1);
    EXPECT_FALSE(driver.holdsAHeader());
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(ports.openInputs(), 0);
    EXPECT_EQ(driver.faults(), std::vector<std::string>{});
    RecordProperty("closeMilliseconds", static_cast<int>(took));
}
