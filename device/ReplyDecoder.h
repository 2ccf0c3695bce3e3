#pragma once

#include <atomic>
#include <cstdint>
#include <span>

// How many replies the decoder has taken since the link was made, and how many of them accepted
// their request. The protocol's replies carry no sequence number: these counts are how the
// exchange tells whether a reply may still be on its way, and whether any attempt of a request
// was accepted when several replies came between two polls.
struct ReplyTally
{
    std::atomic<uint32_t> replies{0};
    std::atomic<uint32_t> acceptances{0};
};

// What a reply may change besides the receive buffer (fs_data, fs_wp): the hand-over word a
// waiting exchange polls, the device byte an identity reply sets, and the tally.
struct ReplyLinkState
{
    std::atomic<int32_t>& replyStatus;
    std::atomic<int32_t>& deviceId;
    ReplyTally& tally;
};

// Decodes one whole MIDI message from the open input, F0 to F7. A reply the updater knows is
// counted and sets its outcome in `replyStatus`, last, with release order, so that a worker that
// sees the outcome also sees the tally; anything else changes nothing.
void decodeReply(std::span<const uint8_t> message, ReplyLinkState link);
