#pragma once

#include <cstddef>
#include <cstdint>

// The facts of the device link that more than one side relies on: the updater's builders,
// decoder and exchanges, and the emulated device. Each is spelled here and nowhere else.
namespace LinkProtocol
{
// The maker byte that opens every vendor frame, requests and replies alike.
inline constexpr uint8_t makerId = 0x52;

// Vendor commands, at offset 3 of a request body.
inline constexpr uint8_t beginUpdateCommand = 0x01;
inline constexpr uint8_t codePacketCommand = 0x02;
inline constexpr uint8_t endUpdateCommand = 0x04;
inline constexpr uint8_t eraseCommand = 0x0A;
inline constexpr uint8_t directReadCommand = 0x60;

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

// What a refusal leaves in `lastResult`: 255 is the device's "failed", anything else is taken
// for another device's answer.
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
