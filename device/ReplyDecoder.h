#pragma once

#include <atomic>
#include <cstdint>
#include <span>

// What a reply may change besides the receive buffer (fs_data, fs_wp): the hand-over word a
// waiting exchange polls and the device byte an identity reply sets.
struct ReplyLinkState
{
    std::atomic<int32_t>& replyStatus;
    std::atomic<int32_t>& deviceId;
};

// Decodes one whole MIDI message from the open input, F0 to F7. A reply the updater knows sets
// its outcome in `replyStatus`, last, with release order; anything else changes nothing.
void decodeReply(std::span<const uint8_t> message, ReplyLinkState link);
