/*
 * Checks the bodies that the device link lays out in its send buffer for code packets, erases and
 * direct reads, and the fixed templates they start from. The fixture fills the whole buffer with a
 * marker byte before a test, so a test can compare the body and then prove that nothing behind it
 * was written. The device byte is set before a builder runs, because the builders copy the current
 * one into the body. Bodies here have no F0; it is added when a MIDI message is made from them.
 */
#include "device/CodePacketFrame.h"
#include "device/SysExBodyTemplates.h"
#include "device/SysExCodecs.h"
#include "support/ByteHelpers.h"
#include "support/PanelFixture.h"

#include <algorithm>
#include <numeric>

using namespace testSupport;

namespace
{
// Bit 7 is set, so a stray seven-bit data byte behind a body can't be mistaken for the marker.
constexpr uint8_t untouched = 0xEE;
constexpr size_t sendBufferSize = 65536;
} // namespace

class FrameBuilderTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        // The panel has to exist before the probe can reach its link and send buffer.
        makePanel();
        probe().deviceId() = 0x6C;
        std::fill_n(probe().sendBuffer(), sendBufferSize, untouched);
    }

    // The length must not be negative, so tests assert a builder's result before they pass it
    // here.
    Bytes sent(int length) { return Bytes(probe().sendBuffer(), probe().sendBuffer() + length); }

    // The builders write at the start of the buffer and leave every other byte as it was.
    void expectUntouchedFrom(size_t first)
    {
        const auto* buffer = probe().sendBuffer();
        const auto firstChanged = std::find_if(buffer + first, buffer + sendBufferSize,
                                               [](uint8_t b) { return b != untouched; });
        EXPECT_EQ(firstChanged, buffer + sendBufferSize)
            << "byte " << (firstChanged - buffer) << " changed";
    }
};

TEST_F(FrameBuilderTest, CodePacketOfThreeBytesByteForByte)
{
    Bytes payload{0x80, 0x01, 0xFF};
    const int length = probe().deviceLink().createCodePacketMessage(0x040000, 3, payload.data());

    ASSERT_EQ(length, 20);
    // The head is 11 bytes: four fixed, five address groups and two count groups. 50 holds the top
    // bits of the next three bytes, the first in bit 6 and the third in bit 4, so 80 01 FF travels
    // as 50 00 01 7F. The last five bytes are the checksum, lowest group first.
    EXPECT_EQ(hex(sent(length)), "52 00 6C 02 00 00 10 00 00 03 00 50 00 01 7F 21 47 4B 2C 0D");
    expectUntouchedFrom(20);
}

TEST_F(FrameBuilderTest, CodePacketOfAFullPacketCarriesItsChecksumAfterThePackedPayload)
{
    Bytes payload(4096);
    std::iota(payload.begin(), payload.end(), uint8_t{0});
    const int length = probe().deviceLink().createCodePacketMessage(0x3DB000, 4096, payload.data());

    // Seven bytes pack into eight: 4096 is 585 full groups and one byte over, so 585 * 8 + 2 =
    // 4682. The 16 are the 11-byte head and the 5-byte checksum.
    ASSERT_EQ(length, 16 + 4682);
    EXPECT_EQ(length, CodePacketFrame::largestBodyLength);
    const Bytes body = sent(length);
    EXPECT_EQ(hex(Bytes(body.begin(), body.begin() + 11)), "52 00 6C 02 00 60 76 01 00 00 20");

    Bytes unpacked(4096);
    ASSERT_EQ(Convert78(unpacked.data(), body.data() + 11, 4682), 4096);
    EXPECT_EQ(unpacked, payload);

    Bytes checksum(5);
    Convert32to7(static_cast<unsigned int>(CalcCrc32(payload.data(), 4096)), checksum.data());
    EXPECT_EQ(hex(Bytes(body.begin() + 11 + 4682, body.end())), hex(checksum));
    expectUntouchedFrom(static_cast<size_t>(length));
}

TEST_F(FrameBuilderTest, CodePacketFillsTheBufferExactlyAtTheBound)
{
    // 57330 bytes pack into exactly the 65520 bytes between head and checksum.
    Bytes payload(57330, 0x81);
    const int length = probe().deviceLink().createCodePacketMessage(0, 57330, payload.data());

    // 11 + 65520 + 5 = 65536, so the checksum ends on the buffer's last byte.
    ASSERT_EQ(length, 65536);
    Bytes checksum(5);
    Convert32to7(static_cast<unsigned int>(CalcCrc32(payload.data(), 57330)), checksum.data());
    EXPECT_EQ(hex(Bytes(probe().sendBuffer() + 65531, probe().sendBuffer() + 65536)),
              hex(checksum));
}

TEST_F(FrameBuilderTest, CodePacketThatDoesNotFitWritesNoChecksum)
{
    // One byte more than the bound starts a new group and needs two packed bytes, 65522 in place
    // of 65520.
    Bytes payload(57331, 0x81);
    EXPECT_EQ(probe().deviceLink().createCodePacketMessage(0, 57331, payload.data()), -1);
    expectUntouchedFrom(11 + 65520);
}

TEST_F(FrameBuilderTest, CodePacketUsesTheCurrentDeviceByte)
{
    probe().deviceId() = 0;
    uint8_t payload = 0x01;
    // One byte packs into two, so the body is 11 + 2 + 5 = 18 bytes long.
    ASSERT_EQ(probe().deviceLink().createCodePacketMessage(0x7F, 1, &payload), 18);
    EXPECT_EQ(hex(sent(4)), "52 00 00 02");
}

struct AddressedFrameCase
{
    const char* name;
    bool erase;
    unsigned int address;
    unsigned int size;
    const char* expected;
};

void PrintTo(const AddressedFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddressedFrameTest : public FrameBuilderTest,
                           public testing::WithParamInterface<AddressedFrameCase>
{
};

TEST_P(AddressedFrameTest, LaysOutTheBodyAndNothingElse)
{
    const auto& c = GetParam();
    if (c.erase)
        probe().deviceLink().createRomEraseMessage(c.address, c.size);
    else
        probe().deviceLink().createDirectReadMessage(c.address, c.size);

    // A direct read's body is laid out two bytes longer than the part that is sent: a fifth size
    // group and an F7 of its own.
    const int laidOut = c.erase ? 14 : 16;
    EXPECT_EQ(hex(sent(laidOut)), c.expected);
    expectUntouchedFrom(static_cast<size_t>(laidOut));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AddressedFrameTest,
    testing::Values(AddressedFrameCase{"EraseExample", true, 0x13F000, 0x1000,
                                       "52 00 6C 0A 00 60 4F 00 00 00 20 00 00 00"},
                    AddressedFrameCase{"EraseWholeSystemRegion", true, 0x140000, 0x100000,
                                       "52 00 6C 0A 00 00 50 00 00 00 00 40 00 00"},
                    AddressedFrameCase{"EraseLargeNumbersUseTheFifthGroup", true, 0xF0000001,
                                       0x10000000, "52 00 6C 0A 01 00 00 00 0F 00 00 00 00 01"},
                    AddressedFrameCase{"DirectReadOfCpldTag", false, 0x3FFFE0, 4,
                                       "52 00 6C 60 30 60 7F 7F 01 00 04 00 00 00 00 F7"},
                    AddressedFrameCase{"DirectReadKeepsTheFifthSizeGroupAtOffset14", false,
                                       0x000000, 0x10000000,
                                       "52 00 6C 60 30 00 00 00 00 00 00 00 00 00 01 F7"}),
    [](const testing::TestParamInfo<AddressedFrameCase>& p) { return std::string(p.param.name); });

// The send stops before the fifth size group, so the size on the wire has 28 bits. The closing F7
// comes from createSysExMessage, not from the body.
TEST_F(FrameBuilderTest, DirectReadOnTheWireIsItsFirstFourteenBytes)
{
    probe().deviceLink().createDirectReadMessage(0x3FFFE0, 4);
    const auto message =
        juce::MidiMessage::createSysExMessage(probe().sendBuffer(), directReadBodyLength);
    EXPECT_EQ(hex(bytesOf(message)), "F0 52 00 6C 60 30 60 7F 7F 01 00 04 00 00 00 F7");
}

// Pins the templates' own third byte, 00 for the erase and 58 for the direct read. Laid-out frames
// carry the current device byte there.
TEST(SysExBodyTemplates, HoldTheirFixedBytes)
{
    EXPECT_EQ(hex(Bytes(std::begin(exd_id), std::end(exd_id))), "7E 00 06 01");
    EXPECT_EQ(hex(bytesOf(juce::MidiMessage::createSysExMessage(exd_id, 4))), "F0 7E 00 06 01 F7");
    EXPECT_EQ(hex(Bytes(std::begin(exd_erase), std::end(exd_erase))),
              "52 00 00 0A 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(hex(Bytes(std::begin(exd_ffs_DirectRead), std::end(exd_ffs_DirectRead))),
              "52 00 58 60 30 00 00 00 00 00 00 00 00 00 00 F7");
}
