// How a transcript names each request body and reply (qtr4-cli --log, the page's saved log).

#include "device/ExchangeText.h"
#include "support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace testSupport;

namespace
{
// Reads hex pairs separated by any white space, so an empty text gives no bytes. std::stoi throws
// on a pair it can't read as a number, so a mistyped table entry fails its test.
Bytes fromHex(const std::string& text)
{
    Bytes bytes;
    std::istringstream pairs(text);
    for (std::string pair; pairs >> pair;)
        bytes.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
    return bytes;
}

struct RequestCase
{
    const char* name;
    const char* body;
    const char* described;
};

// GoogleTest finds this overload through the argument's type and prints a failing case by its name
// instead of dumping the struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequestDescription : public testing::TestWithParam<RequestCase>
{
};

// Numbers in a body are seven-bit groups, lowest first. In the Erase case 00 60 4F 00 00 is (0x60
// << 7) + (0x4F << 14) = 0x13F000, and 00 20 00 00 00 is 0x20 << 7 = 4096. A known command cut
// below the length it needs falls back to its command byte and the body's length, so 13 bytes of a
// direct read give command=60 length=13.
TEST_P(RequestDescription, NamesTheKindAddressAndLength)
{
    EXPECT_EQ(describeRequest(fromHex(GetParam().body)), GetParam().described);
}

// The bodies as the frame builders lay them out (FrameBuilderTests), and bodies too short or of
// another maker, which a transcript still names rather than reading past their end.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RequestDescription,
    testing::Values(
        RequestCase{"Identity", "7E 00 06 01", "identity"},
        RequestCase{"BeginUpdate", "52 00 6C 01", "begin-update"},
        RequestCase{"EndUpdate", "52 00 6C 04", "end-update"},
        RequestCase{"Erase", "52 00 6C 0A 00 60 4F 00 00 00 20 00 00 00",
                    "erase address=0x13F000 size=4096"},
        RequestCase{"EraseOfAWholeRegion", "52 00 6C 0A 00 00 50 00 00 00 00 40 00 00",
                    "erase address=0x140000 size=1048576"},
        RequestCase{"CodePacket", "52 00 6C 02 00 00 10 00 00 03 00 50 00 01 7F 21 47 4B 2C 0D",
                    "code-packet address=0x040000 length=3"},
        RequestCase{"DirectRead", "52 00 6C 60 30 60 7F 7F 01 00 04 00 00 00 00 F7",
                    "direct-read address=0x3FFFE0 length=4"},
        RequestCase{"EraseCutShort", "52 00 6C 0A 00 60 4F 00 00 00", "command=0A length=10"},
        RequestCase{"CodePacketCutShort", "52 00 6C 02 00 00 10 00", "command=02 length=8"},
        RequestCase{"DirectReadCutShort", "52 00 6C 60 30 60 7F 7F 01 00 04 00 00",
                    "command=60 length=13"},
        RequestCase{"AnotherCommand", "52 00 6C 33", "command=33 length=4"},
        RequestCase{"AnotherMaker", "41 00 6C 01", "unknown length=4"},
        RequestCase{"TooShortForACommand", "52 00", "unknown length=2"}),
    [](const testing::TestParamInfo<RequestCase>& p) { return std::string(p.param.name); });

TEST(ReplyDescription, GivesTheStatusAndTheBytesOfARead)
{
    // The status is printed in decimal and unsigned, so 255 must not turn into -1. A reply without
    // data gets no data field at all.
    EXPECT_EQ(describeReply(0, {}), "status=0");
    EXPECT_EQ(describeReply(255, {}), "status=255");
    const Bytes tag{0x31, 0x2E, 0x31, 0x30};
    EXPECT_EQ(describeReply(0, tag), "status=0 data=31 2E 31 30");
}
} // namespace
