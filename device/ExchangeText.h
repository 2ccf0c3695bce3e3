#pragma once

#include <cstdint>
#include <span>
#include <string>

// How a transcript names what crosses the link: a request body by its kind, address and length,
// a reply by its status and the bytes a read brought.

// "erase address=0x140000 size=1048576".
std::string describeRequest(std::span<const uint8_t> body);
// "status=0", or "status=0 data=31 2E 31 30" after a read.
std::string describeReply(int32_t status, std::span<const uint8_t> readBytes);
