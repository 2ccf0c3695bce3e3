/*
 * Splits a raw byte stream into whole SysEx messages and, when a broken-frame handler is set,
 * reports the bytes that formed none. feedByte() keeps its state in `inMessage`, `pending` and
 * `outside` between calls, so a message may span several feed() calls. Both handlers run inside
 * the call that triggers them. Stray bytes are held until the next 0xF0 or finish(), so the last
 * of them need finish() to be reported.
 */
#include "platform/SysExAssembler.h"

#include <cstdio>
#include <utility>

namespace
{
constexpr std::uint8_t sysExStart = 0xF0;
constexpr std::uint8_t sysExEnd = 0xF7;
constexpr std::uint8_t firstRealTime = 0xF8;
// How many bytes of a broken frame's head and tail a description shows.
constexpr std::size_t shownHead = 8;
constexpr std::size_t shownTail = 4;

bool isStatus(std::uint8_t byte)
{
    return (byte & 0x80) != 0;
}

const char* kindName(BrokenFrame::Kind kind)
{
    switch (kind)
    {
    case BrokenFrame::Kind::cutShort:
        return "cut short";
    case BrokenFrame::Kind::statusInside:
        return "status byte inside SysEx";
    case BrokenFrame::Kind::outsideSysEx:
        return "bytes outside SysEx";
    }
    return "?";
}

void appendHex(std::string& text, const std::vector<std::uint8_t>& bytes, std::size_t from,
               std::size_t to)
{
    for (auto i = from; i < to; ++i)
    {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
        text += hex;
    }
}
} // namespace

std::string describe(const BrokenFrame& frame)
{
    const auto& bytes = frame.bytes;
    std::string text = std::string(kindName(frame.kind)) + " at byte " +
                       std::to_string(frame.offset) + ": " + std::to_string(bytes.size()) +
                       " bytes,";
    // Up to 12 bytes are shown in full; of 13, the first 8 and last 4 appear and one is left out.
    if (bytes.size() <= shownHead + shownTail)
        appendHex(text, bytes, 0, bytes.size());
    else
    {
        appendHex(text, bytes, 0, shownHead);
        text += " ...";
        appendHex(text, bytes, bytes.size() - shownTail, bytes.size());
    }
    return text;
}

SysExAssembler::SysExAssembler(Handler onMessage, BrokenFrameHandler onBrokenFrame)
    : handler(std::move(onMessage)), brokenFrameHandler(std::move(onBrokenFrame))
{
}

void SysExAssembler::feed(const std::uint8_t* bytes, std::size_t length)
{
    // `position` also counts skipped real-time bytes, so offsets refer to the raw stream.
    for (std::size_t i = 0; i < length; ++i, ++position)
        feedByte(bytes[i]);
}

void SysExAssembler::finish()
{
    // `pending` still holds the last message after its delivery; only `inMessage` tells that it is
    // unfinished.
    if (inMessage)
        reportBroken(BrokenFrame::Kind::cutShort, pending);
    inMessage = false;
    reportBroken(BrokenFrame::Kind::outsideSysEx, outside);
}

void SysExAssembler::discard()
{
    if (inMessage)
        reportBroken(BrokenFrame::Kind::cutShort, pending);
    pending.clear();
    inMessage = false;
}

void SysExAssembler::feedByte(std::uint8_t byte)
{
    // Tested first, so that a real-time byte neither ends a message nor enters a frame.
    if (byte >= firstRealTime)
        return;
    if (byte == sysExStart)
    {
        startMessage(byte);
        return;
    }
    if (!inMessage)
    {
        collectOutside(byte);
        return;
    }
    if (!isStatus(byte))
    {
        pending.push_back(byte);
        return;
    }
    // For F0 01 90 40 the frame F0 01 is reported, then 90 and 40 collect as outside bytes.
    inMessage = false;
    if (byte != sysExEnd)
    {
        reportBroken(BrokenFrame::Kind::statusInside, pending);
        collectOutside(byte);
        return;
    }
    pending.push_back(byte);
    handler(pending);
}

void SysExAssembler::startMessage(std::uint8_t byte)
{
    // Must precede the new `pendingOffset`, which this report still reads.
    if (inMessage)
        reportBroken(BrokenFrame::Kind::cutShort, pending);
    reportBroken(BrokenFrame::Kind::outsideSysEx, outside);
    pending.assign(1, byte);
    pendingOffset = position;
    inMessage = true;
}

void SysExAssembler::collectOutside(std::uint8_t byte)
{
    if (outside.empty())
        outsideOffset = position;
    // Without a handler nothing is stored, so stray bytes cannot pile up.
    if (brokenFrameHandler)
        outside.push_back(byte);
}

void SysExAssembler::reportBroken(BrokenFrame::Kind kind, std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty() || !brokenFrameHandler)
        return;
    const auto offset = kind == BrokenFrame::Kind::outsideSysEx ? outsideOffset : pendingOffset;
    brokenFrameHandler(BrokenFrame{kind, offset, std::move(bytes)});
    // A moved-from vector has no guaranteed content; collectOutside() relies on it being empty to
    // record the next offset.
    bytes.clear();
}
