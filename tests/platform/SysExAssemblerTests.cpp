/*
 * Feeds raw MIDI byte streams to SysExAssembler and checks both the whole messages it delivers and
 * the broken frames it reports. The helpers cut a stream into pieces of a given size and collect
 * what the callbacks receive, so the same stream can be run with different read boundaries. The
 * result must not depend on where a read happens to end. finish() matters for the reports only: it
 * closes a frame that is still open when the stream stops.
 */
#include "platform/SysExAssembler.h"
#include "support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using testSupport::Bytes;

namespace
{

// Without finish() and without a callback for broken frames, an unfinished message simply does not
// show up in the result. pieceSize must not be 0, or the loop would never advance.
std::vector<Bytes> assemble(const Bytes& stream, std::size_t pieceSize)
{
    std::vector<Bytes> messages;
    SysExAssembler assembler([&](const Bytes& message) { messages.push_back(message); });
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        assembler.feed(stream.data() + at, std::min(pieceSize, stream.size() - at));
    return messages;
}

// The length must be at least 2 to hold both the start and the end byte. The filler 0x55 is below
// 0x80, so no byte in between can be taken for a status byte.
Bytes longSysEx(std::size_t length)
{
    Bytes message(length, 0x55);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

struct StreamCase
{
    const char* what;
    Bytes stream;
    std::vector<Bytes> expected;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.what;
}

class SysExAssemblerTest : public testing::TestWithParam<StreamCase>
{
};

TEST_P(SysExAssemblerTest, YieldsExactlyTheWholeMessagesWhateverThePieces)
{
    const auto& c = GetParam();
    // Size 1 puts a read boundary between any two bytes, 3 puts boundaries inside messages, and
    // 4096 passes short streams whole but splits the 18740-byte message into five pieces, the last
    // of 2356 bytes.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{4096}})
        EXPECT_EQ(assemble(c.stream, pieceSize), c.expected)
            << c.what << ", pieces of " << pieceSize;
}

INSTANTIATE_TEST_SUITE_P(
    RawStreams, SysExAssemblerTest,
    testing::Values(StreamCase{"one message", {0xF0, 0x41, 0x10, 0xF7}, {{0xF0, 0x41, 0x10, 0xF7}}},
                    StreamCase{"two in a row",
                               {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7},
                               {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}}},
                    StreamCase{"channel messages around it are skipped",
                               {0x90, 0x40, 0x7F, 0xF0, 0x01, 0xF7, 0x80, 0x40, 0x00},
                               {{0xF0, 0x01, 0xF7}}},
                    StreamCase{"real-time byte inside is left out",
                               {0xF0, 0x01, 0xF8, 0x02, 0xF7},
                               {{0xF0, 0x01, 0x02, 0xF7}}},
                    StreamCase{"a new start drops the unfinished message",
                               {0xF0, 0x01, 0x02, 0xF0, 0x03, 0xF7},
                               {{0xF0, 0x03, 0xF7}}},
                    StreamCase{
                        "another status byte drops it", {0xF0, 0x01, 0x90, 0x40, 0x7F, 0xF7}, {}},
                    StreamCase{"an end without a start is ignored", {0x01, 0xF7}, {}},
                    StreamCase{"longer than any buffer", longSysEx(18740), {longSysEx(18740)}}));

// What a broken frame is reported as: its kind, where it began and how many bytes it had.
struct Reported
{
    // The frame's bytes are reduced to their count, so expectations for frames of thousands of
    // bytes stay short.
    BrokenFrame::Kind kind;
    std::uint64_t offset;
    std::size_t length;

    bool operator==(const Reported&) const = default;
};

// Borrows describe() for readable failures. The frame is built with the right number of bytes but
// not with those of the stream, so only kind, offset and length mean anything in the output.
void PrintTo(const Reported& r, std::ostream* os)
{
    *os << describe(BrokenFrame{r.kind, r.offset, Bytes(r.length)});
}

struct BrokenCase
{
    const char* what;
    Bytes stream;
    std::vector<Reported> expected;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.what;
}

// Pass `messages` to collect the delivered messages as well; when it is null they are dropped.
std::vector<Reported> reportBroken(const Bytes& stream, std::size_t pieceSize,
                                   std::vector<Bytes>* messages = nullptr)
{
    std::vector<Reported> reported;
    SysExAssembler assembler(
        [&](const Bytes& message)
        {
            if (messages != nullptr)
                messages->push_back(message);
        },
        [&](const BrokenFrame& frame) {
            reported.push_back({frame.kind, frame.offset, frame.bytes.size()});
        });
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        assembler.feed(stream.data() + at, std::min(pieceSize, stream.size() - at));
    // A frame cut by the end of the stream has no later byte to reveal it, so without this call it
    // would go unreported.
    assembler.finish();
    return reported;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A code packet on the wire, cut after `kept` bytes.
Bytes packetHead(std::size_t kept)
{
    // Shrinking drops the closing 0xF7 for any `kept` below 4700. With 4095 the start byte and
    // 4094 data bytes remain.
    Bytes packet = longSysEx(4700);
    packet.resize(kept);
    return packet;
}

class BrokenFrameReport : public testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenFrameReport, ReportsEachFrameThatIsNotAWholeMessageWhateverThePieces)
{
    const auto& c = GetParam();
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{4096}})
        EXPECT_EQ(reportBroken(c.stream, pieceSize), c.expected)
            << c.what << ", pieces of " << pieceSize;
}

using Kind = BrokenFrame::Kind;

// Offsets count every byte of the stream, lengths only the bytes kept in the frame. The late tail
// starts at 4095 + 4700 = 8795 and has 603 data bytes plus 0xF7, so 604. In F8 F0 F8 01 F0 the cut
// frame starts at offset 1 and has length 2, because the F8 inside it is left out. A status byte
// inside a message is counted with the bytes outside: F0 01 02 is the broken frame, and 90 40 F7
// follows as three bytes at offset 3.
INSTANTIATE_TEST_SUITE_P(
    RawStreams, BrokenFrameReport,
    testing::Values(BrokenCase{"whole messages, real-time bytes between them",
                               concat({longSysEx(4700), {0xFE}, longSysEx(7), {0xF8, 0xFE}}),
                               {}},
                    BrokenCase{"a packet cut by the next one's start",
                               concat({packetHead(4095), longSysEx(4700)}),
                               {{Kind::cutShort, 0, 4095}}},
                    BrokenCase{"a packet cut by the end of the stream",
                               concat({longSysEx(7), packetHead(4095)}),
                               {{Kind::cutShort, 7, 4095}}},
                    BrokenCase{
                        "a cut packet, the packet again, then a late tail outside any message",
                        concat({packetHead(4095), longSysEx(4700), Bytes(603, 0x55), {0xF7}}),
                        {{Kind::cutShort, 0, 4095}, {Kind::outsideSysEx, 8795, 604}}},
                    BrokenCase{"a status byte inside a message, the rest of it outside",
                               {0xF0, 0x01, 0x02, 0x90, 0x40, 0xF7, 0xF0, 0x03, 0xF7},
                               {{Kind::statusInside, 0, 3}, {Kind::outsideSysEx, 3, 3}}},
                    BrokenCase{"offsets count the real-time bytes that are left out",
                               {0xF8, 0xF0, 0xF8, 0x01, 0xF0, 0x02, 0xF7},
                               {{Kind::cutShort, 1, 2}}},
                    BrokenCase{"stray bytes before the first message and at the end",
                               {0x01, 0x02, 0xF7, 0xF0, 0x03, 0xF7, 0x04},
                               {{Kind::outsideSysEx, 0, 3}, {Kind::outsideSysEx, 6, 1}}}));

TEST(BrokenFrameReport, AFrameBrokenAcrossReadsLeavesTheNextMessageWhole)
{
    // A cut packet whose end and the resent packet arrive in one read, split mid-packet as a
    // 4096-byte read buffer splits them.
    const auto stream = concat({packetHead(4095), longSysEx(4700)});
    std::vector<Bytes> messages;
    // The 8795 bytes arrive as 4096, 4096 and 603. The first read ends with the start byte of the
    // resent packet, so that one byte both closes the cut frame and has to be kept for the next
    // message.
    EXPECT_EQ(reportBroken(stream, 4096, &messages),
              (std::vector<Reported>{{Kind::cutShort, 0, 4095}}));
    EXPECT_EQ(messages, std::vector<Bytes>{longSysEx(4700)});
}

TEST(BrokenFrameReport, ADiscardedMessageIsReportedAndItsRestNotTakenAsAMessage)
{
    std::vector<Bytes> messages;
    std::vector<BrokenFrame> broken;
    SysExAssembler assembler([&](const Bytes& message) { messages.push_back(message); },
                             [&](const BrokenFrame& frame) { broken.push_back(frame); });
    // `head` and `rest` would form one valid message if joined. With discard() between them,
    // `rest` has no start byte, so its 0xF7 must not complete anything.
    const Bytes head{0xF0, 0x52, 0x00}, rest{0x6C, 0xF7}, whole{0xF0, 0x01, 0xF7};
    assembler.feed(head.data(), head.size());
    assembler.discard();
    assembler.feed(rest.data(), rest.size());
    assembler.feed(whole.data(), whole.size());

    EXPECT_EQ(messages, std::vector<Bytes>{whole});
    // Only the first report is pinned down; whether `rest` is reported as well is left open. The
    // ASSERT guards the front() calls, which are undefined on an empty vector.
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken.front().kind, Kind::cutShort);
    EXPECT_EQ(broken.front().bytes, head);
}

TEST(BrokenFrameReport, DescriptionShowsWhereItBeganAndBothEnds)
{
    Bytes bytes = packetHead(4095);
    // A byte unlike the filler shows that the head is printed from the frame's real start.
    bytes[1] = 0x52;
    // A long frame is shown as its first eight and last four bytes, while the two-byte frame below
    // is printed whole, without an ellipsis.
    EXPECT_EQ(describe(BrokenFrame{Kind::cutShort, 120, bytes}),
              "cut short at byte 120: 4095 bytes, F0 52 55 55 55 55 55 55 ... 55 55 55 55");
    EXPECT_EQ(describe(BrokenFrame{Kind::outsideSysEx, 9, {0x01, 0xF7}}),
              "bytes outside SysEx at byte 9: 2 bytes, 01 F7");
}
} // namespace
