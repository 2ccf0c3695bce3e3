#pragma once

#include <cstddef>
#include <cstdint>

// The facts of the device link that more than one side relies on: the updater's builders,
// decoder and exchanges, and the emulated device. Each is spelled here and nowhere else; the
// sizes of the updater's buffers and packets are in DeviceFirmData.
namespace LinkProtocol
{
// The universal identity request and reply: universal non-real-time, general information, then
// the request's or the reply's sub-ID.
inline constexpr uint8_t universalNonRealTime = 0x7E;
inline constexpr uint8_t generalInformation = 0x06;
inline constexpr uint8_t identityRequest = 0x01;
inline constexpr uint8_t identityReply = 0x02;

// The maker byte that opens every vendor frame, requests and replies alike.
inline constexpr uint8_t makerId = 0x52;

// Vendor commands, at offset 3 of a request body.
inline constexpr uint8_t beginUpdateCommand = 0x01;
inline constexpr uint8_t codePacketCommand = 0x02;
inline constexpr uint8_t endUpdateCommand = 0x04;
inline constexpr uint8_t eraseCommand = 0x0A;
inline constexpr uint8_t directReadCommand = 0x60;

// A direct read names its kind of read after the command; the reply repeats it after its own
// marker.
inline constexpr uint8_t directReadKind = 0x30;
inline constexpr uint8_t directReadReplyMarker = 0x04;

// The status a begin-update gets from a device that is not in its "Version-up" mode.
inline constexpr uint8_t notInVersionUpModeStatus = 0x0B;

// 1 ms polls an exchange waits for its reply: identification, version reads, erase, begin and
// end of the update wait long; a code packet is answered quickly or sent again.
inline constexpr int replyPollLimit = 30000;
inline constexpr int codePacketPollLimit = 1000;

// Times a version read, an erase pass or a code packet is sent before the exchange fails.
inline constexpr int requestAttempts = 7;

// A CRC-32 travels in the five-byte form: four groups of seven bits and one of four.
inline constexpr int checksumLength = 5;

// What a refusal leaves in `lastResult`: 1 for the device's "failed" (255), 100 for any other
// status.
constexpr int32_t resultOfRefusal(int32_t status)
{
    return status == 255 ? 1 : 100;
}
} // namespace LinkProtocol

// A version tag is four bytes naming a firmware version, kept 32 bytes before the end of a
// region (and of its image), and handed around as a five-byte buffer ending in zero.
namespace VersionTag
{
inline constexpr size_t length = 4;
inline constexpr size_t bufferSize = length + 1;
inline constexpr size_t distanceFromEnd = 32;
} // namespace VersionTag
