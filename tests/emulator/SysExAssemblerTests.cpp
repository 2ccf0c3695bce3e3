/*
 * Feeds raw MIDI byte streams to SysExAssembler in pieces of different sizes and compares the
 * messages it hands to its callback with the expected list. Each StreamCase runs through
 * assemble() once per piece size, so the result must depend on the bytes alone and not on where a
 * read happened to end.
 */
#include "emulator/transport/SysExAssembler.h"
#include "support/ByteHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using testSupport::Bytes;

namespace
{
std::vector<Bytes> assemble(const Bytes& stream, std::size_t pieceSize)
{
    std::vector<Bytes> messages;
    emulator::SysExAssembler assembler([&](const Bytes& message) { messages.push_back(message); });
    // The last piece may be shorter: 18740 bytes in pieces of 4096 make four full pieces and one
    // of 2356. A pieceSize of 0 would never end the loop.
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        assembler.feed(stream.data() + at, std::min(pieceSize, stream.size() - at));
    return messages;
}

// Needs a length of at least 2 to hold both the start and the end byte. The filler 0x55 is below
// 0x80, so it counts as data and not as a status byte.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StreamCase.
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
    // Size 1 splits at every byte, size 3 cuts the four-byte message before its 0xF7, and 4096
    // passes each short stream in one call.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{4096}})
        EXPECT_EQ(assemble(c.stream, pieceSize), c.expected)
            << c.what << ", pieces of " << pieceSize;
}

// In the case where another status byte drops the message, 0x90 ends it, so the later 0xF7 closes
// nothing and no message comes out. A real-time byte such as 0xF8 is the exception: it may occur
// inside a message without ending it.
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
} // namespace
