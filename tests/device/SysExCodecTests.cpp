/*
 * Pins the byte-level behaviour of the SysEx codecs: packing 8-bit data into 7-bit groups and
 * back, the five-byte and two-byte number forms, and the CRC. Packing and unpacking write into
 * buffers that are longer than the result and pre-filled with a marker byte, so a write past the
 * end shows up as a changed marker. Parameterised rows give exact bytes, while the loops check one
 * function against another: unpack against pack, and the block CRC against its single-byte step.
 */
#include "device/SysExCodecs.h"
#include "support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace testSupport;

namespace
{
// Packed output stays below 0x80, so this marker cannot be mistaken for a packed byte.
constexpr uint8_t untouched = 0xEE;

struct PackCase
{
    const char* name;
    Bytes input;
    Bytes packed;
};

// GoogleTest finds this by argument-dependent lookup for its messages; without it the struct would
// be shown as a raw byte dump.
void PrintTo(const PackCase& c, std::ostream* os)
{
    *os << c.name;
}

// The string becomes part of the test's name, so row names must be unique and made of letters,
// digits or underscores.
std::string caseName(const testing::TestParamInfo<PackCase>& p)
{
    return p.param.name;
}

// The codec is told bound, but the vector is 8 bytes longer, so a write at or past the bound lands
// in owned memory and can be seen. result is -1 when the bound is too small, so it must be checked
// before it serves as a count.
Bytes pack(const Bytes& input, int bound, int& result)
{
    Bytes output(static_cast<size_t>(bound) + 8, untouched);
    result = Convert87s(output.data(), bound, input.data(), static_cast<int>(input.size()));
    return output;
}

// There is no bound to pass here. Headers yield no output byte, so the result is not longer than
// packed, and the 8 extra bytes leave a marker to check even for empty input.
Bytes unpack(const Bytes& packed, int& result)
{
    Bytes output(packed.size() + 8, untouched);
    result = Convert78(output.data(), packed.data(), static_cast<int>(packed.size()));
    return output;
}

// count must lie between 0 and bytes.size(); anything else forms an invalid range.
Bytes firstBytes(const Bytes& bytes, int count)
{
    return Bytes(bytes.begin(), bytes.begin() + count);
}
} // namespace

class PackingExamples : public testing::TestWithParam<PackCase>
{
};

TEST_P(PackingExamples, PacksToTheExactBytesAndWritesNothingBeyond)
{
    const auto& c = GetParam();
    int result = 0;
    const Bytes output = pack(c.input, 64, result);

    // This has to stop the test on a mismatch, because result is used below as a length and an
    // index into output.
    ASSERT_EQ(result, static_cast<int>(c.packed.size()));
    EXPECT_EQ(hex(firstBytes(output, result)), hex(c.packed));
    EXPECT_EQ(output[static_cast<size_t>(result)], untouched);
    // One header is added per started group of seven: 3 bytes become 4, and 8 bytes become 10.
    EXPECT_EQ(result, packedLength(static_cast<int>(c.input.size())));
}

TEST_P(PackingExamples, UnpacksBackToTheInput)
{
    const auto& c = GetParam();
    int result = 0;
    const Bytes output = unpack(c.packed, result);

    ASSERT_EQ(result, static_cast<int>(c.input.size()));
    EXPECT_EQ(hex(firstBytes(output, result)), hex(c.input));
    EXPECT_EQ(output[static_cast<size_t>(result)], untouched);
}

// The first byte of a group owns header bit 6, the next bit 5, and so on down to bit 0. In 80 01
// FF the first and third bytes have their top bit set, so the header is 0x40 | 0x10 = 0x50,
// followed by 00 01 7F. Six bytes of FF in a last group give 7E, as bit 0 has no byte to describe.
INSTANTIATE_TEST_SUITE_P(
    Codecs, PackingExamples,
    testing::Values(
        PackCase{"ThreeBytes", {0x80, 0x01, 0xFF}, {0x50, 0x00, 0x01, 0x7F}},
        PackCase{"EightBytesSpillIntoASecondGroup",
                 {0x01, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0x88},
                 {0x2A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x40, 0x08}},
        PackCase{"ThirteenFF", repeated(0xFF, 13),
                 concat({{0x7F}, repeated(0x7F, 7), {0x7E}, repeated(0x7F, 6)})},
        PackCase{"SevenBytesFillOneGroup", repeated(0x80, 7), concat({{0x7F}, repeated(0, 7)})},
        PackCase{"LowBytesGiveAZeroHeader", {0x7F, 0x00, 0x41}, {0x00, 0x7F, 0x00, 0x41}},
        PackCase{"LoneByte", {0xC3}, {0x40, 0x43}}),
    caseName);

// Zero and negative lengths return 0, which keeps them apart from the -1 of a buffer that is too
// short.
TEST(Convert87s, NothingToPackWritesNothing)
{
    for (const int length : {0, -1})
    {
        Bytes output(4, untouched);
        const uint8_t input = 0x80;
        EXPECT_EQ(Convert87s(output.data(), 4, &input, length), 0);
        EXPECT_EQ(output, repeated(untouched, 4));
    }
}

struct BoundCase
{
    const char* name;
    Bytes input;
    int bound;
    int expected;
    const char* packed = nullptr; // the packed bytes in hex, where a row pins them
};

void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackingBound : public testing::TestWithParam<BoundCase>
{
};

TEST_P(PackingBound, FailsWithoutWritingAtOrBeyondTheBound)
{
    const auto& c = GetParam();
    int result = 0;
    const Bytes output = pack(c.input, c.bound, result);

    EXPECT_EQ(result, c.expected);
    // Bytes below the bound are left unchecked, so a failing call may have written part of its
    // output there.
    for (size_t i = static_cast<size_t>(c.bound); i < output.size(); ++i)
        EXPECT_EQ(output[i], untouched) << "index " << i;
    if (c.packed != nullptr)
    {
        EXPECT_EQ(hex(firstBytes(output, result)), c.packed);
    }
}

// The rows sit on both sides of the exact size. Seven bytes need 8, but an eighth costs two more
// because it opens a group with its own header, so 8 and 9 must fail and 10 is enough.
INSTANTIATE_TEST_SUITE_P(
    Codecs, PackingBound,
    testing::Values(BoundCase{"ThreeBytesOneShort", repeated(0xA5, 3), 3, -1},
                    BoundCase{"ThreeBytesExactly", repeated(0xA5, 3), 4, 4},
                    BoundCase{"OneGroupOneShort", repeated(0xA5, 7), 7, -1},
                    BoundCase{"OneGroupExactly", repeated(0xA5, 7), 8, 8},
                    BoundCase{"TwoGroupsTwoShort", repeated(0xA5, 8), 8, -1},
                    BoundCase{"TwoGroupsOneShort", repeated(0xA5, 8), 9, -1},
                    BoundCase{"TwoGroupsExactly", repeated(0xA5, 8), 10, 10},
                    BoundCase{"NoRoomAtAll", repeated(0xA5, 1), 0, -1},
                    BoundCase{"HighBitsOneShort", {0x80, 0x01, 0xFF}, 3, -1},
                    BoundCase{"HighBitsExactly", {0x80, 0x01, 0xFF}, 4, 4, "50 00 01 7F"}),
    [](const testing::TestParamInfo<BoundCase>& p) { return std::string(p.param.name); });

struct UnpackCase
{
    const char* name;
    Bytes packed;
    Bytes unpacked;
};

void PrintTo(const UnpackCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnpackingQuirks : public testing::TestWithParam<UnpackCase>
{
};

TEST_P(UnpackingQuirks, YieldsExactlyTheDataBytes)
{
    const auto& c = GetParam();
    int result = 0;
    const Bytes output = unpack(c.packed, result);

    ASSERT_EQ(result, static_cast<int>(c.unpacked.size()));
    EXPECT_EQ(hex(firstBytes(output, result)), hex(c.unpacked));
    EXPECT_EQ(output[static_cast<size_t>(result)], untouched);
}

// A header with no byte after it adds nothing: 00, seven times 11, then 40 gives seven bytes. Data
// bytes are not masked, so 85 under header 00 stays 85. Header 80 sets nothing, because bit 7
// belongs to no data byte.
INSTANTIATE_TEST_SUITE_P(
    Codecs, UnpackingQuirks,
    testing::Values(UnpackCase{"HeaderAndSixDataBytesGiveSix",
                               {0x7E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
                               {0x81, 0x82, 0x83, 0x84, 0x85, 0x86}},
                    UnpackCase{"LoneHeaderOfALastGroupGivesNothing",
                               concat({{0x00}, repeated(0x11, 7), {0x40}}), repeated(0x11, 7)},
                    UnpackCase{"LoneHeaderAloneGivesNothing", {0x7F}, {}},
                    UnpackCase{"DataByteBitSevenIsKept", {0x00, 0x85, 0x06}, {0x85, 0x06}},
                    UnpackCase{"HeaderBitSevenIsIgnored", {0x80, 0x01}, {0x01}},
                    UnpackCase{"NothingToUnpack", {}, {}}),
    [](const testing::TestParamInfo<UnpackCase>& p) { return std::string(p.param.name); });

TEST(Convert78, NegativeLengthWritesNothing)
{
    Bytes output(2, untouched);
    const uint8_t packed = 0x40;
    EXPECT_EQ(Convert78(output.data(), &packed, -3), 0);
    EXPECT_EQ(output, repeated(untouched, 2));
}

TEST(Convert78, RoundTripsEveryLengthUpToThreeGroups)
{
    // 21 bytes fill three groups exactly, and 22 puts one byte into a fourth.
    for (int length = 1; length <= 22; ++length)
    {
        Bytes input;
        // The values mix set and clear top bits so that the headers are exercised too: i = 0, 1, 2
        // gives 00, A5, 4A.
        for (int i = 0; i < length; ++i)
            input.push_back(static_cast<uint8_t>(i * 37 + 0x80 * (i % 2)));
        int packedCount = 0;
        // Cut to the expected length rather than packedCount, so a failed pack (-1) reaches the
        // assertion below instead of forming a bad range.
        const Bytes packed = firstBytes(pack(input, 64, packedCount), packedLength(length));
        ASSERT_EQ(packedCount, packedLength(length));
        // Inside a SysEx message, values from 0x80 up would be read as MIDI status bytes.
        for (const auto byte : packed)
            ASSERT_LT(byte, 0x80) << "length " << length;

        int unpackedCount = 0;
        const Bytes unpacked = unpack(packed, unpackedCount);
        ASSERT_EQ(unpackedCount, length);
        EXPECT_EQ(firstBytes(unpacked, length), input) << "length " << length;
    }
}

// 4096 bytes are 585 full groups and one byte over, so 586 headers are added, giving 4682.
TEST(PackedLength, MatchesTheExamples)
{
    const std::pair<int, int> examples[] = {{0, 0}, {1, 2},  {4, 5},       {6, 7},
                                            {7, 8}, {8, 10}, {4096, 4682}, {16383, 18724}};
    for (const auto& [n, expected] : examples)
        EXPECT_EQ(packedLength(n), expected) << "n = " << n;
}

// Four groups of seven bits go out lowest first, then the top four bits: 0x12345678 becomes 78 2C
// 51 11 01.
TEST(FiveByteForm, EncodesLowGroupFirst)
{
    const std::pair<unsigned int, Bytes> examples[] = {
        {0x003FFFE0u, {0x60, 0x7F, 0x7F, 0x01, 0x00}},
        {0x12345678u, {0x78, 0x2C, 0x51, 0x11, 0x01}},
        {0xFFFFFFFFu, {0x7F, 0x7F, 0x7F, 0x7F, 0x0F}},
        {0xD592E3A1u, {0x21, 0x47, 0x4B, 0x2C, 0x0D}}};
    for (const auto& [value, expected] : examples)
    {
        Bytes output(6, untouched);
        Convert32to7(value, output.data());
        EXPECT_EQ(hex(firstBytes(output, 5)), hex(expected)) << std::hex << value;
        EXPECT_EQ(output[5], untouched);
        EXPECT_EQ(decodeFiveByteForm(expected.data()), value) << std::hex << value;
    }
}

// Bit 7 of the first four bytes and the upper half of the fifth are dropped: FF counts as 7F, and
// F1 as 1 shifted left by 28.
TEST(FiveByteForm, DecodingIgnoresBitsOutsideEachGroup)
{
    const Bytes noisy{0xFF, 0x80, 0x80, 0x80, 0xF1};
    EXPECT_EQ(decodeFiveByteForm(noisy.data()), 0x1000007Fu);
}

// 4096 is 32 * 128, hence 00 20. 16383 is 127 * 128 + 127, the most that two groups can hold.
TEST(TwoByteForm, EncodesAndDecodesLowGroupFirst)
{
    const std::pair<int, Bytes> examples[] = {
        {3, {0x03, 0x00}}, {4096, {0x00, 0x20}}, {16383, {0x7F, 0x7F}}};
    for (const auto& [length, expected] : examples)
    {
        Bytes output(2);
        ConvertLengthTo7(length, output.data());
        EXPECT_EQ(output, expected) << length;
        EXPECT_EQ(Convert7toLength(expected.data()), length);
    }
}

TEST(Crc32, TableIsTheReflectedStandardOne)
{
    EXPECT_EQ(CRC32_table[0], 0u);
    EXPECT_EQ(CRC32_table[1], 0x77073096u);
    EXPECT_EQ(CRC32_table[255], 0x2D02EF8Du);
}

// The common CRC-32 inverts its register at the end and gives CBF43926 for "123456789"; the value
// expected here is the complement of that.
TEST(Crc32, CheckValuesHaveNoFinalInversion)
{
    const std::pair<Bytes, unsigned long> examples[] = {
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x340BC6D9ul},
        {{'a', 'b', 'c'}, 0xCADBBE3Dul},
        {{0x80, 0x01, 0xFF}, 0xD592E3A1ul},
        {{0x31, 0x2E, 0x30, 0x30}, 0x5D60D292ul}};
    for (const auto& [data, expected] : examples)
        EXPECT_EQ(CalcCrc32(data.data(), static_cast<int>(data.size())), expected) << hex(data);
}

TEST(Crc32, NoBytesGiveAllOnes)
{
    const uint8_t byte = 0x55;
    EXPECT_EQ(CalcCrc32(&byte, 0), 0xFFFFFFFFul);
    EXPECT_EQ(CalcCrc32(&byte, -1), 0xFFFFFFFFul);
}

// The result for 'a' is the input for 'b', so calls can be chained from a start value of all ones.
TEST(Crc32, UpdateStepFeedsOneByte)
{
    EXPECT_EQ(updateCRC32(0xFFFFFFFFul, 'a'), 0x174841BCul);
    EXPECT_EQ(updateCRC32(0x174841BCul, 'b'), 0x617CB792ul);
}

// The CRC folds eight bytes at a time: every split into whole words and a tail, from any
// alignment, must give what feeding one byte at a time gives.
TEST(Crc32, EveryLengthAndAlignmentAgreesWithTheOneByteStep)
{
    // The 8 spare bytes leave room for the largest offset, 7, in front of a 4096-byte run.
    Bytes data(4096 + 8);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 131 + 7) ^ (i >> 3));
    // Lengths 0 to 39 pair zero to four whole words with each tail from 0 to 7; 40 is five words
    // without a tail.
    std::vector<int> lengths(41);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.push_back(4096);
    for (const int offset : {0, 1, 3, 7})
        for (const int length : lengths)
        {
            unsigned long expected = 0xFFFFFFFFul;
            for (int i = 0; i < length; ++i)
                expected = updateCRC32(expected, data[static_cast<size_t>(offset + i)]);
            EXPECT_EQ(CalcCrc32(data.data() + offset, length), expected)
                << "offset " << offset << ", length " << length;
        }
}
