#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

namespace emulator
{
// Faults for the next requests of one kind. Each count is used up one request at a time;
// `always` keeps a fault on for good.
struct ReplyFaults
{
    static constexpr int always = std::numeric_limits<int>::max();

    // The request is lost on the way in: the device neither acts nor answers.
    int dropRequests = 0;
    // The device acts on the request, but its reply is lost on the way out.
    int dropReplies = 0;
    // The reply leaves `delay` later than it would otherwise (on the device's clock).
    int delayReplies = 0;
    std::chrono::microseconds delay{0};
    // Direct read: the reply's CRC is wrong. Code packet: the packet is garbled in transit, so
    // the device's own CRC check refuses it. The other requests carry no checksum.
    int corruptChecksums = 0;
    // The device refuses with `status` without acting; for the identity request and the direct
    // read, whose replies are not status replies, the status reply replaces the usual reply.
    int forceStatus = 0;
    uint8_t status = 0;
    // The reply names another device: the family byte of the identity reply, the device byte
    // (offset 3) of a vendor reply.
    int answerAsOtherDevice = 0;
    uint8_t otherDeviceByte = 0x6D;
};
} // namespace emulator
