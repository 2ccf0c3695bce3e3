#pragma once

#include "device/LinkProtocol.h"

// Request bodies as they leave the updater, without the F0 and F7 that the framing adds.
// The builders copy a template into the send buffer and fill in the device byte and numbers.

// Universal identity request, sent unchanged.
inline constexpr unsigned char exd_id[] = {LinkProtocol::universalNonRealTime, 0x00,
                                           LinkProtocol::generalInformation,
                                           LinkProtocol::identityRequest};

// Erase: vendor head, the erase command, then address and size in the five-byte form.
// clang-format off
inline constexpr unsigned char exd_erase[] = {
    LinkProtocol::makerId, 0x00, 0x00, LinkProtocol::eraseCommand,
    0x00, 0x00, 0x00, 0x00, 0x00,  // address
    0x00, 0x00, 0x00, 0x00, 0x00}; // size
// clang-format on

// Direct read: vendor head, the read command and the kind of read, address and size in the
// five-byte form, and a closing F7 that stays in the buffer because only the first 14 bytes are
// sent.
// clang-format off
inline constexpr unsigned char exd_ffs_DirectRead[] = {
    LinkProtocol::makerId, 0x00, 0x58, LinkProtocol::directReadCommand, LinkProtocol::directReadKind,
    0x00, 0x00, 0x00, 0x00, 0x00,        // address
    0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}; // size
// clang-format on

// Bytes of a direct-read request that go on the wire: the size's fifth group is left behind.
inline constexpr int directReadBodyLength = 14;

// An erase body goes on the wire whole.
inline constexpr int eraseBodyLength = static_cast<int>(sizeof(exd_erase));

// Begin-update and end-update: vendor head and the command, nothing more.
inline constexpr int updateCommandBodyLength = 4;
