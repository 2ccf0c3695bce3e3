#pragma once

#include <atomic>
#include <cstdint>

// Receive buffer of direct-read replies and its write position; process-wide, like the device
// link they serve.
constexpr int fs_dataSize = 8192;
extern unsigned char fs_data[fs_dataSize];
extern std::atomic<int32_t> fs_wp;
