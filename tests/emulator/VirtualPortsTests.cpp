/*
 * Tests the emulated device behind virtual MIDI ports, and the port list that joins two sets of
 * ports. In the fixture a request goes out through output, the device answers, and the reply
 * reaches RecordingInput on a delivery thread. Tests therefore call waitUntilIdle() before they
 * look at the recorder, and read it under its mutex. Delayed replies depend on the device's clock,
 * which the test moves forward itself, so no real time has to pass.
 */
#include "HandMadeRequests.h"

#include "emulator/transport/CombinedMidiPorts.h"
#include "emulator/transport/VirtualDeviceLink.h"

#include <gtest/gtest.h>

#include <thread>

using namespace emulator;
using namespace testSupport;

using namespace std::chrono_literals;

namespace
{
juce::MidiMessage message(const Bytes& frame)
{
    return juce::MidiMessage(frame.data(), static_cast<int>(frame.size()));
}

class RecordingInput : public MidiInputPortCallback
{
public:
    void handleIncomingMidiMessage(MidiInputPort* source,
                                   const juce::MidiMessage& received) override
    {
        // Runs on the delivery thread while the test thread may be reading. One lock covers the
        // three vectors, so the same index in each describes the same message.
        const std::lock_guard lock(mutex);
        sources.push_back(source);
        threads.push_back(std::this_thread::get_id());
        const auto* data = received.getRawData();
        messages.emplace_back(data, data + received.getRawDataSize());
    }

    std::mutex mutex;
    std::vector<MidiInputPort*> sources;
    std::vector<std::thread::id> threads;
    std::vector<Bytes> messages;
};
} // namespace

class VirtualDeviceLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The returned indices are needed to open the matching ports, so the device must be
        // connected first. A failed ASSERT in SetUp keeps the test body from running.
        placed = emulator::connectToVirtualPorts(device, ports);
        input = ports.openInput(placed.input, recorder);
        ASSERT_NE(input, nullptr);
        input->start();
        output = ports.openOutput(placed.output);
        ASSERT_NE(output, nullptr);
    }

    emulator::VirtualMidiPorts ports;
    EmulatedDevice device;
    emulator::VirtualDevicePorts placed;
    // Declared before input so that it is destroyed after it: the open input holds this object as
    // its callback.
    RecordingInput recorder;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
};

TEST_F(VirtualDeviceLinkTest, BothPortsCarryTheEmulatedName)
{
    EXPECT_EQ(ports.getInputNames()[placed.input], "QTR-4 (emulated)");
    EXPECT_EQ(ports.getOutputNames()[placed.output], "QTR-4 (emulated)");
}

TEST_F(VirtualDeviceLinkTest, ReplyHasBeenDeliveredOnTheDeliveryThreadOnceThePortsAreIdle)
{
    output->sendMessageNow(message(frames::identityRequest()));
    ports.waitUntilIdle();

    const std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0][6], 0x6C);
    EXPECT_EQ(recorder.sources[0], input.get());
    EXPECT_NE(recorder.threads[0], std::this_thread::get_id());
    EXPECT_EQ(device.receivedFrames().front(), frames::identityRequest());
}

TEST_F(VirtualDeviceLinkTest, DelayedReplyArrivesWhenTheTestAdvancesTheClock)
{
    ReplyFaults faults;
    faults.delayReplies = 1;
    faults.delay = 3ms;
    device.setFaults(RequestKind::BeginUpdate, faults);

    output->sendMessageNow(message(frames::beginUpdate()));
    // The polls happen at 0, 1 and 2 ms of device time and must find nothing. The third advance
    // reaches the 3 ms delay and releases the reply.
    for (int poll = 1; poll <= 3; ++poll)
    {
        ports.waitUntilIdle();
        {
            // The inner scope drops the lock before the clock moves on. Delivery takes the same
            // mutex, so waiting for idle ports while holding it could block for good.
            const std::lock_guard lock(recorder.mutex);
            EXPECT_TRUE(recorder.messages.empty()) << "poll " << poll;
        }
        device.advanceClock(1ms);
    }
    ports.waitUntilIdle();
    const std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], (Bytes{0xF0, 0x52, 0x00, 0x6C, 0x00, 0x00, 0xF7}));
}

TEST(CombinedMidiPortsTest, ListsTheFirstPortsThenTheSecondAndOpensByThatOrder)
{
    emulator::VirtualMidiPorts emulated;
    emulator::VirtualMidiPorts system;
    emulated.addInput("QTR-4 (emulated)");
    emulated.addOutput("QTR-4 (emulated)", {});
    system.addInput("Keyboard");
    system.addInput("Interface");
    system.addOutput("Synth", {});
    emulator::CombinedMidiPorts combined(emulated, system);

    EXPECT_EQ(combined.getInputNames(),
              juce::StringArray({"QTR-4 (emulated)", "Keyboard", "Interface"}));
    EXPECT_EQ(combined.getOutputNames(), juce::StringArray({"QTR-4 (emulated)", "Synth"}));

    RecordingInput callback;
    // The first set has one input, so combined index 2 becomes index 2 - 1 = 1 in the second set,
    // which is "Interface".
    EXPECT_NE(combined.openInput(2, callback), nullptr);
    EXPECT_EQ(system.inputOpenCount(1), 1);
    EXPECT_NE(combined.openInput(0, callback), nullptr);
    EXPECT_EQ(emulated.inputOpenCount(0), 1);
    EXPECT_NE(combined.openOutput(1), nullptr);
    EXPECT_EQ(system.outputOpenCount(0), 1);
    // With two outputs in total the valid indices are 0 and 1. An index equal to the count, like a
    // negative one, must give null.
    EXPECT_EQ(combined.openOutput(2), nullptr);
    EXPECT_EQ(combined.openInput(-1, callback), nullptr);
}
