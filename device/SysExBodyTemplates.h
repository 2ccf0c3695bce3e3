#pragma once

// Request bodies as they leave the updater, without the F0 and F7 that the framing adds.
// The builders copy a template into the send buffer and fill in the device byte and numbers.

// Universal identity request, sent unchanged.
inline constexpr unsigned char exd_id[] = {0x7E, 0x00, 0x06, 0x01};

// Erase: vendor head, command 0x0A, then address and size in the five-byte form.
inline constexpr unsigned char exd_erase[] = {0x52, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Direct read: vendor head, command 0x60 0x30, address and size in the five-byte form, and a
// closing F7 that stays in the buffer because only the first 14 bytes are sent.
inline constexpr unsigned char exd_ffs_DirectRead[] = {
    0x52, 0x00, 0x58, 0x60, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};

// Bytes of a direct-read request that go on the wire: the size's fifth group is left behind.
inline constexpr int directReadBodyLength = 14;
