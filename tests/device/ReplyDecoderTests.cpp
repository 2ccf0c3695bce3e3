/*
 * Feeds replies to the device link's MIDI handler and checks what each one leaves behind: the
 * reply status, the device byte, the receive buffer fs_data and its write position fs_wp. A status
 * of -1 stands for no reply taken, so a message that is ignored leaves it there, while a refused
 * direct read sets 1. An identity reply sets the device byte, and later replies are taken only if
 * they carry that byte, so most tests set it first. Most tests call the handler on their own
 * thread; the last one goes through the input's delivery thread.
 */
#include "DeviceReplies.h"
#include "device/LinkBuffers.h"
#include "support/PanelFixture.h"

#include <algorithm>

using namespace testSupport;

class ReplyDecoderTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The order gives the port numbers: 0 is the input that gets opened, 1 is a second source
        // whose messages must be ignored.
        ports.addInput("QTR-4 In");
        ports.addInput("Other In");
        ports.addOutput("QTR-4 Out", {});
        makePanel();
        ASSERT_TRUE(probe().openPorts(0, 0));
        probe().replyStatus() = -1;
        // The receive buffer and its write position are globals that outlive the fixture, so data
        // from an earlier test would otherwise show up here.
        std::fill(std::begin(fs_data), std::end(fs_data), uint8_t{0});
        fs_wp = 0;
    }

    // Passes the open input as the source, since the link drops messages from any other. The
    // handler runs on the calling thread, so its results can be checked at once.
    void decode(const Bytes& message)
    {
        probe().deviceLink().handleIncomingMidiMessage(probe().midiInput(), rawMessage(message));
    }

    int status() { return probe().replyStatus().load(); }
    int deviceId() { return probe().deviceId().load(); }

    static Bytes receiveBuffer(int from, int count)
    {
        return Bytes(fs_data + from, fs_data + from + count);
    }

    static bool receiveBufferIsEmpty()
    {
        return std::all_of(std::begin(fs_data), std::end(fs_data),
                           [](uint8_t b) { return b == 0; });
    }
};

// The device byte is part of the starting state because the same message can be taken or ignored
// depending on it. A status reply carrying 6C counts once the byte is 108, but is ignored while it
// is still 0.
struct DecodeCase
{
    const char* name;
    int deviceIdBefore;
    Bytes message;
    int expectedStatus;
    int expectedDeviceId;
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplyOutcomeTest : public ReplyDecoderTest, public testing::WithParamInterface<DecodeCase>
{
};

TEST_P(ReplyOutcomeTest, SetsTheLinkState)
{
    const auto& c = GetParam();
    probe().deviceId() = c.deviceIdBefore;

    decode(c.message);

    EXPECT_EQ(status(), c.expectedStatus);
    EXPECT_EQ(deviceId(), c.expectedDeviceId);
    // None of these cases may store data, not even the direct reads that are refused for their
    // sub-kind with status 1.
    EXPECT_EQ(fs_wp.load(), 0);
    EXPECT_TRUE(receiveBufferIsEmpty());
}

// The value SetUp stores, so expecting it means the decoder did not touch the status. This is also
// why status byte FF has to come out as 255: read as signed it would look like no reply.
constexpr int ignored = -1;

INSTANTIATE_TEST_SUITE_P(
    Decoder, ReplyOutcomeTest,
    testing::Values(
        DecodeCase{"IdentityOfTheSupportedDevice", 0, identityReplyOfFamily(0x6C), 0, 108},
        DecodeCase{"IdentityWithAnyManufacturerAndDeviceId", 0,
                   withByte(identityReplyOfFamily(0x6C, 0x7F), 2, 0x10), 0, 108},
        DecodeCase{"IdentityReadsNothingAfterTheFamilyByte",
                   0,
                   {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x6C, 0xF7},
                   0,
                   108},
        DecodeCase{"IdentityOfAnotherDevice", 0, identityReplyOfFamily(0x6D), 100, 0},
        DecodeCase{"IdentityOfAnotherDeviceKeepsTheDeviceByte", 108, identityReplyOfFamily(0x00),
                   100, 108},
        DecodeCase{
            "IdentityRequestIsNotAReply", 0, {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}, ignored, 0},
        DecodeCase{"OtherUniversalMessage", 0, withByte(identityReplyOfFamily(0x6C), 3, 0x07),
                   ignored, 0},
        DecodeCase{"StatusReply", 108, statusReply(0x6C, 0x0B), 11, 108},
        DecodeCase{"StatusReplyWithAnyOffsetTwo", 108, withByte(statusReply(0x6C, 0), 2, 0x33), 0,
                   108},
        DecodeCase{"StatusIsTakenUnsigned", 108, statusReply(0x6C, 0xFF), 255, 108},
        DecodeCase{"StatusReplyOfAnotherDeviceByte", 108, statusReply(0x6D, 0x0B), ignored, 108},
        DecodeCase{"StatusReplyBeforeIdentificationCarriesDeviceByteZero", 0,
                   statusReply(0x00, 0x05), 5, 0},
        DecodeCase{"VendorReplyBeforeIdentification", 0, statusReply(0x6C, 0x00), ignored, 0},
        DecodeCase{"OtherReplyKind", 108, withByte(statusReply(0x6C, 0), 4, 0x01), ignored, 108},
        DecodeCase{"OtherManufacturer", 108, withByte(statusReply(0x6C, 0), 1, 0x41), ignored, 108},
        DecodeCase{"NotSysEx", 108, {0x90, 0x3C, 0x64}, ignored, 108},
        DecodeCase{"DirectReadOfAnotherSubKind", 108, withByte(versionTagReply, 5, 0x05), 1, 108},
        DecodeCase{"DirectReadOfAnotherSecondSubKindByte", 108, withByte(versionTagReply, 6, 0x31),
                   1, 108}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

TEST_F(ReplyDecoderTest, DirectReadWritesAtTheWritePositionAndAdvancesIt)
{
    probe().deviceId() = 108;
    fs_wp = 10;

    decode(versionTagReply);

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fs_wp.load(), 14);
    // The window starts two bytes before the write position and ends two bytes after the data, so
    // a write outside positions 10 to 13 would show.
    EXPECT_EQ(hex(receiveBuffer(8, 8)), "00 00 31 2E 30 30 00 00");
}

TEST_F(ReplyDecoderTest, SecondDirectReadIsAppended)
{
    probe().deviceId() = 108;
    decode(versionTagReply);
    decode(directReadReply({0xFF, 0x80, 0x7F}));

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fs_wp.load(), 7);
    EXPECT_EQ(hex(receiveBuffer(0, 8)), "31 2E 30 30 FF 80 7F 00");
}

TEST_F(ReplyDecoderTest, DirectReadWithABadChecksumIsRefusedAndTheWritePositionStays)
{
    probe().deviceId() = 108;
    fs_wp = 2;

    // Offset 19 lies inside the five checksum bytes, so the data itself is still intact and only
    // the comparison can fail.
    decode(withByte(versionTagReply, 19, 0x6C));

    EXPECT_EQ(status(), 1);
    EXPECT_EQ(fs_wp.load(), 2);
    // The unpacked bytes were already in place when the checksum was compared.
    EXPECT_EQ(hex(receiveBuffer(2, 4)), "31 2E 30 30");
}

// Four seven-bit groups carry 28 of the checksum's 32 bits, which leaves four for the fifth byte.
// 75 has the low bits 5 and its upper bits are dropped.
TEST_F(ReplyDecoderTest, OnlyTheLowFourBitsOfTheFifthChecksumByteCount)
{
    probe().deviceId() = 108;
    decode(withByte(versionTagReply, 20, 0x75));

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fs_wp.load(), 4);
}

TEST_F(ReplyDecoderTest, DirectReadOfNoBytesIsAccepted)
{
    probe().deviceId() = 108;
    decode(directReadReply({}));

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fs_wp.load(), 0);
}

TEST_F(ReplyDecoderTest, DeclaredCountDecidesHowMuchIsUnpacked)
{
    probe().deviceId() = 108;
    fs_wp = 100;
    // A correct four-byte reply followed by more packed bytes before the F7.
    Bytes reply = versionTagReply;
    // Inserted before the closing F7, the eight bytes look like one more full packed group. The
    // checksum must therefore be found from the declared count and not from the end of the
    // message.
    reply.insert(reply.end() - 1, {0x7F, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});

    decode(reply);

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(fs_wp.load(), 104);
    EXPECT_EQ(hex(receiveBuffer(100, 8)), "31 2E 30 30 00 00 00 00");
}

TEST_F(ReplyDecoderTest, DeclaredCountLargerThanTheMessageCarriesIsIgnored)
{
    probe().deviceId() = 108;
    // Offset 9 is the low group of the count. Ten bytes would need 12 packed bytes and the
    // checksum after them, more than the message holds, so it is ignored like a truncated one and
    // does not count as refused.
    decode(withByte(versionTagReply, 9, 0x0A));

    EXPECT_EQ(status(), -1);
    EXPECT_EQ(fs_wp.load(), 0);
    EXPECT_TRUE(receiveBufferIsEmpty());
}

struct CapacityCase
{
    int writePosition;
    int count;
    bool fits;
};

class ReceiveBufferCapacityTest : public ReplyDecoderTest,
                                  public testing::WithParamInterface<CapacityCase>
{
};

// Unlike a bad checksum, which is noticed after unpacking, a lack of room has to be found before
// the first byte is written. The buffer must still be empty afterwards.
TEST_P(ReceiveBufferCapacityTest, RefusesWhatWouldNotFitAndWritesNothing)
{
    const auto [writePosition, count, fits] = GetParam();
    probe().deviceId() = 108;
    fs_wp = writePosition;
    const Bytes data(static_cast<size_t>(count), 0x5A);

    decode(directReadReply(data));

    if (fits)
    {
        EXPECT_EQ(status(), 0);
        EXPECT_EQ(fs_wp.load(), writePosition + count);
        EXPECT_EQ(receiveBuffer(writePosition, count), data);
    }
    else
    {
        EXPECT_EQ(status(), 1);
        EXPECT_EQ(fs_wp.load(), writePosition);
        EXPECT_TRUE(receiveBufferIsEmpty());
    }
}

// The buffer holds 8192 bytes: 8188 + 4 fills it to the last byte and 8189 + 4 is one too many.
// 16383 is the largest count that two seven-bit groups can declare.
INSTANTIATE_TEST_SUITE_P(Decoder, ReceiveBufferCapacityTest,
                         testing::Values(CapacityCase{8188, 4, true}, CapacityCase{8189, 4, false},
                                         CapacityCase{8192, 1, false}, CapacityCase{0, 8192, true},
                                         CapacityCase{0, 8193, false},
                                         CapacityCase{1, 16383, false}));

struct TruncationCase
{
    const char* name;
    int deviceIdBefore;
    Bytes whole; // F0 ... F7 holding exactly the bytes its kind needs
    int acceptedStatus;
};

void PrintTo(const TruncationCase& c, std::ostream* os)
{
    *os << c.name;
}

class TruncatedReplyTest : public ReplyDecoderTest,
                           public testing::WithParamInterface<TruncationCase>
{
};

TEST_P(TruncatedReplyTest, IsIgnoredAtEveryLength)
{
    const auto& c = GetParam();
    // Leaves out the closing F7, so the longest prefix tried lacks just one byte that the decoder
    // needs.
    const size_t needed = c.whole.size() - 1;

    for (size_t kept = 1; kept < needed; ++kept)
    {
        const Bytes prefix(c.whole.begin(), c.whole.begin() + static_cast<long>(kept));
        // With F7 appended, the end mark sits where the next data byte belongs. A status reply cut
        // to F0 52 00 6C 00 F7 must not be read as status 247.
        for (const Bytes& message : {prefix, concat({prefix, {0xF7}})})
        {
            probe().deviceId() = c.deviceIdBefore;
            decode(message);
            // The status is not reset between lengths, so one wrongly taken prefix can make later
            // checks fail as well. The first message printed is the one to look into.
            EXPECT_EQ(status(), -1) << hex(message);
            EXPECT_EQ(deviceId(), c.deviceIdBefore) << hex(message);
            EXPECT_EQ(fs_wp.load(), 0) << hex(message);
            EXPECT_TRUE(receiveBufferIsEmpty()) << hex(message);
        }
    }

    // Shows that the prefixes were ignored for their length and not for something else in the
    // message.
    decode(c.whole);
    EXPECT_EQ(status(), c.acceptedStatus) << "whole message";
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, TruncatedReplyTest,
    testing::Values(
        TruncationCase{"Identity", 0, {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6C, 0xF7}, 0},
        TruncationCase{"Status", 108, statusReply(0x6C, 0x0B), 11},
        TruncationCase{"DirectRead", 108, versionTagReply, 0},
        TruncationCase{"LongDirectRead", 108, directReadReply(repeated(0xC4, 20)), 0}),
    [](const testing::TestParamInfo<TruncationCase>& p) { return std::string(p.param.name); });

TEST_F(ReplyDecoderTest, MessagesFromAnyOtherSourceChangeNothing)
{
    // This input is opened with the same link as its receiver, so the decoder can tell its
    // messages apart only by the source pointer.
    auto otherInput = ports.openInput(1, probe().deviceLink());
    ASSERT_NE(otherInput, nullptr);
    probe().deviceId() = 108;
    fs_wp = 3;

    for (MidiInputPort* source : {otherInput.get(), static_cast<MidiInputPort*>(nullptr)})
    {
        // From the open input each of these would change the status, so an unchanged -1 shows that
        // the source alone was the reason.
        for (const Bytes& message :
             {identityReplyOfFamily(0x6D), statusReply(0x6C, 0x00), versionTagReply})
        {
            probe().deviceLink().handleIncomingMidiMessage(source, rawMessage(message));
            EXPECT_EQ(status(), -1) << hex(message);
        }
    }
    EXPECT_EQ(deviceId(), 108);
    EXPECT_EQ(fs_wp.load(), 3);
    EXPECT_TRUE(receiveBufferIsEmpty());
}

TEST_F(ReplyDecoderTest, RepliesArriveThroughTheOpenInputsDeliveryThread)
{
    ports.deliver(0, rawMessage(identityReplyOfFamily(0x6C)));
    // The reply is decoded on another thread, so the state may be read only after the delivery has
    // finished.
    ports.waitUntilIdle();

    EXPECT_EQ(status(), 0);
    EXPECT_EQ(deviceId(), 108);
}
