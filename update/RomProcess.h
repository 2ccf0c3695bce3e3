#pragma once

#include <cstdint>

// One step of the update plan: the erase or the write of one region.
struct _RomProcess
{
    int32_t type = 0; // 0 erase, 1 write
    uint32_t address = 0;
    uint32_t size = 0;
    const unsigned char* data = nullptr; // write step: the region's image, owned by the engine
    uint32_t dataSize = 0;
    int region = 0;
};
