/*
 * Defines the receive buffer that the reply decoder fills and the version read empties.
 */
#include "device/LinkBuffers.h"

unsigned char fs_data[fs_dataSize] = {};
std::atomic<int32_t> fs_wp{0};
