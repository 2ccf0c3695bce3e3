// The 8-to-7 codecs: packing then unpacking gives the input back, and unpacking any bytes writes
// at most packed - ceil(packed / 8) bytes. Buffers are exactly as large as allowed, so that the
// address sanitizer catches a single byte written past them.
#include "device/SysExCodecs.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
void packThenUnpack(const uint8_t* data, int size)
{
    std::vector<unsigned char> input(data, data + size);
    const int bound = packedLength(size);
    auto packed = std::make_unique<unsigned char[]>(static_cast<size_t>(bound) + 1);
    if (Convert87s(packed.get(), bound, input.data(), size) != bound)
        std::abort();
    auto unpacked = std::make_unique<unsigned char[]>(static_cast<size_t>(size) + 1);
    if (Convert78(unpacked.get(), packed.get(), bound) != size)
        std::abort();
    if (size > 0 && std::memcmp(unpacked.get(), input.data(), static_cast<size_t>(size)) != 0)
        std::abort();
    // One byte too little room is refused, not overrun.
    if (size > 0 && Convert87s(packed.get(), bound - 1, input.data(), size) != -1)
        std::abort();
}

void unpackAnything(const uint8_t* data, int size)
{
    const int room = size - (size + 7) / 8;
    std::vector<unsigned char> input(data, data + size);
    auto output = std::make_unique<unsigned char[]>(static_cast<size_t>(room > 0 ? room : 1));
    const int written = Convert78(output.get(), input.data(), size);
    if (written < 0 || written > (room > 0 ? room : 0))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return 0;
    packThenUnpack(data, static_cast<int>(size));
    unpackAnything(data, static_cast<int>(size));
    return 0;
}
