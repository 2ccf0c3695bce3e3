/*
 * Runs whole updates through the updater panel against an emulated device whose replies are cut,
 * forged, surrounded by noise, delayed or refused. Each test installs the images, makes the device
 * and sets a hook: replyFilter swaps a reply for a list of messages, and beforeDeviceReceives sets
 * faults just before a request is handled. The hooks must be in place before runUpdate, which
 * carries out the update and then checks where the device was programmed. The test then looks at
 * the message box shown and at the requests sent or the regions written.
 */
#include "device/SysExCodecs.h"
#include "support/ByteHelpers.h"
#include "support/UpdateFixture.h"

using namespace emulator;
using namespace testSupport;

// Broken or hostile devices: each run ends with one clear message (or succeeds), and nothing is
// ever written outside the regions the plan erased.
namespace
{
using Box = RecordingMessageBoxes::Box;

// The size is tested first, so the bytes read after it exist.
bool isDirectReadReply(const juce::MidiMessage& m)
{
    return m.getRawDataSize() > 6 && m.getRawData()[1] == 0x52 && m.getRawData()[4] == 0x60;
}

juce::MidiMessage messageOf(const Bytes& bytes)
{
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// A direct-read reply carrying `data`, with a correct checksum and the n given.
juce::MidiMessage directReadReply(const Bytes& data, int n)
{
    // The length n is written separately from the data so that a test can make the two disagree.
    // Bytes 9 and 10 hold n, the packed data starts at 11, then come five checksum bytes and the
    // closing 0xF7.
    Bytes payload = data;
    const int packed = packedLength(static_cast<int>(payload.size()));
    Bytes message{0xF0, 0x52, 0x00, 0x6C, 0x60, 0x04, 0x30, 0x00, 0x00, 0x00, 0x00};
    ConvertLengthTo7(n, &message[9]);
    // Has to come before the two conversions below, which write straight into the vector's
    // storage.
    message.resize(11 + static_cast<size_t>(packed) + 5);
    Convert87s(&message[11], packed, payload.data(), static_cast<int>(payload.size()));
    // The checksum covers the data before packing. Its 32 bits need five bytes of seven bits each.
    Convert32to7(
        static_cast<unsigned int>(CalcCrc32(payload.data(), static_cast<int>(payload.size()))),
        &message[11 + static_cast<size_t>(packed)]);
    message.push_back(0xF7);
    return messageOf(message);
}
} // namespace

class HostileDeviceTest : public UpdateFixture
{
protected:
    // These two checks hold however the run ends, so each test gets them along with its own.
    void runUpdate()
    {
        makeUpdaterPanel();
        runExecute();
        EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
        EXPECT_TRUE(device->pcieUntouched());
    }
};

TEST_F(HostileDeviceTest, RepliesCutShortAreNeverTakenForReplies)
{
    installImages();
    makeDevice();
    replyFilter = [](const juce::MidiMessage& reply)
    {
        if (!isDirectReadReply(reply))
            return std::vector{reply};
        Bytes cut(reply.getRawData(), reply.getRawData() + 13); // head and n, data cut off
        cut.push_back(0xF7);
        return std::vector{messageOf(cut)};
    };

    runUpdate();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Time out error(3)")});
    // The versions are read before anything is erased, so a run that fails there must not have
    // sent an erase.
    EXPECT_TRUE(framesOfKind(RequestKind::Erase).empty());
}

TEST_F(HostileDeviceTest, ALengthThatDisagreesWithTheDataIsIgnored)
{
    installImages();
    makeDevice();
    replyFilter = [](const juce::MidiMessage& reply)
    {
        if (!isDirectReadReply(reply))
            return std::vector{reply};
        // The checksum is right, so the length is the only thing wrong. The reply is passed over
        // and the run ends as if none had come.
        return std::vector{directReadReply({'1', '.', '0', '0'}, 40)}; // says 40, carries 4
    };

    runUpdate();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Time out error(3)")});
}

TEST_F(HostileDeviceTest, DataBeyondTheReceiveBufferIsRefused)
{
    installImages();
    makeDevice();
    replyFilter = [](const juce::MidiMessage& reply)
    {
        if (!isDirectReadReply(reply))
            return std::vector{reply};
        // Length and checksum agree with the data here, which leaves the size as the only ground
        // for refusal. Unlike the ignored replies above, this ends in a transfer error and not a
        // time-out.
        const Bytes huge(9000, 0x31); // more than the 8192-byte receive buffer holds
        return std::vector{directReadReply(huge, 9000)};
    };

    runUpdate();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Transfer error occurred.")});
    EXPECT_TRUE(framesOfKind(RequestKind::BeginUpdate).empty());
}

TEST_F(HostileDeviceTest, AFloodOfUnrelatedTrafficDoesNotDisturbTheUpdate)
{
    installImages();
    makeDevice();
    const std::vector<juce::MidiMessage> noise{
        juce::MidiMessage::noteOn(1, 60, 0.8f),
        juce::MidiMessage::noteOff(1, 60),
        juce::MidiMessage::midiClock(),
        juce::MidiMessage(0xFE), // active sensing
        juce::MidiMessage::controllerEvent(3, 7, 100),
        messageOf({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}), // another maker's SysEx
        messageOf({0xF0, 0x52, 0x00, 0x6D, 0x00, 0x05, 0xF7}), // another device's status
        messageOf({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}),       // another universal message
    };
    replyFilter = [&noise](const juce::MidiMessage& reply)
    {
        // Each reply arrives as the ninth of 17 messages, with eight unrelated ones on either
        // side, so noise also follows a reply that has already been taken.
        auto messages = noise;
        messages.push_back(reply);
        messages.insert(messages.end(), noise.begin(), noise.end());
        return messages;
    };

    runUpdate();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    EXPECT_TRUE(
        device->onlyRegionsChanged({RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                                    RomRegion::Dsp, RomRegion::Cpld}));
}

TEST_F(HostileDeviceTest, ALateAcceptanceThenARefusalStillEndsWithEveryPacketWritten)
{
    // One packet answered 4 s late while the device takes 300 ms over each, a second write of the
    // same bytes accepted, one later packet refused once: the window's own threads and ports.
    installImages();
    auto settings = settingsWithImageTags({RomRegion::SubSystem});
    settings.acceptsSameBytesAgain = true;
    settings.timing.programTimePerPacket = std::chrono::milliseconds(300);
    makeDevice(settings);
    int packetsSeen = 0;
    // The lambda is mutable because it keeps the last code packet in its own capture between
    // calls.
    beforeDeviceReceives = [this, &packetsSeen, last = Bytes{}](const juce::MidiMessage& m) mutable
    {
        const Bytes frame(m.getRawData(), m.getRawData() + m.getRawDataSize());
        // A packet sent again is the same frame, so it neither counts as a new one nor sets the
        // faults again. However often the tenth packet is repeated, the next different one is
        // number 11.
        if (frame.size() < 5 || frame[4] != 0x02 || frame == last)
            return;
        last = frame;
        ReplyFaults fault;
        if (++packetsSeen == 10)
        {
            fault.delayReplies = 1;
            fault.delay = std::chrono::milliseconds(4000);
        }
        else if (packetsSeen == 11)
        {
            fault.forceStatus = 1;
            fault.status = 0xFF;
        }
        // Also called with an empty fault, for packets other than 10 and 11. As this runs before
        // the device handles the packet, the fault falls on that very packet.
        device->setFaults(RequestKind::CodePacket, fault);
    };

    runUpdate();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    // The completion message alone would not show a skipped packet, so the contents are compared
    // as well.
    expectRegionsHoldTheirImages({RomRegion::System, RomRegion::SubSystem});
}
