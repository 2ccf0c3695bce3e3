#pragma once

#include "emulator/lib/RequestKind.h"

#include <array>

namespace emulator
{
// What passed over the device's link since power-on.
struct DeviceCounters
{
    // Requests the device saw, by kind (not those lost on the way in).
    std::array<int, requestKindCount> requests{};
    // Replies that left the device, by the kind of request they answer.
    std::array<int, requestKindCount> replies{};
    // Status replies with a non-zero status, faults included.
    int refusals = 0;
    // Vendor frames for this device with a command it does not know; not answered.
    int unknownCommands = 0;
    // Frames not meant for the device (other devices, other messages); not answered.
    int ignoredFrames = 0;
    int droppedRequests = 0;
    int droppedReplies = 0;
    // Frames sent after the cable was pulled; the device never saw them.
    int lostToPulledCable = 0;

    int requestsOf(RequestKind kind) const { return requests[indexOf(kind)]; }
    int repliesTo(RequestKind kind) const { return replies[indexOf(kind)]; }
};
} // namespace emulator
