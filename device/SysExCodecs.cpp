/*
 * Translates between 8-bit data and the 7-bit bytes a SysEx body may carry, and computes a
 * table-driven CRC-32. Convert87s and Convert78 undo each other, as do Convert32to7 and
 * decodeFiveByteForm. The functions work only on the caller's buffers and the constant table.
 */
#include "device/SysExCodecs.h"

#include <array>

namespace
{
constexpr std::array<unsigned long, 256> makeCrc32Table()
{
    std::array<unsigned long, 256> table{};
    for (unsigned long n = 0; n < 256; ++n)
    {
        unsigned long c = n;
        // Eight steps, one for each bit of the index; the polynomial is mixed in when the bit
        // shifted out is 1.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Checks two entries while compiling, so a slip in the table's construction stops the build.
static_assert(makeCrc32Table()[1] == 0x77073096UL && makeCrc32Table()[255] == 0x2D02EF8DUL);
} // namespace

const std::array<unsigned long, 256> CRC32_table = makeCrc32Table();

unsigned long updateCRC32(unsigned long crc, unsigned char byte)
{
    // The mask drops anything above bit 31, which matters where unsigned long has 64 bits.
    return ((crc >> 8) & 0x00FFFFFFUL) ^ CRC32_table[(crc ^ byte) & 0xFF];
}

unsigned long CalcCrc32(const unsigned char* data, int length)
{
    unsigned long crc = 0xFFFFFFFFUL;
    for (int i = 0; i < length; ++i)
        crc = updateCRC32(crc, data[i]);
    return crc;
}

int Convert87s(unsigned char* output, int outputBound, const unsigned char* input, int inputLength)
{
    if (inputLength <= 0)
        return 0;
    int out = 0;
    for (int groupStart = 0; groupStart < inputLength; groupStart += 7)
    {
        if (out >= outputBound)
            return -1;
        // The header's place is taken first and filled last, because its bits are known only after
        // the group's bytes are read.
        const int headerIndex = out++;
        unsigned char header = 0;
        output[headerIndex] = 0;
        for (int k = 0; k < 7 && groupStart + k < inputLength; ++k)
        {
            // The bound is tested before each write, so a result of -1 can leave part of the
            // packed data in the output.
            if (out >= outputBound)
                return -1;
            const unsigned char byte = input[groupStart + k];
            // The group's first byte owns bit 6, the seventh bit 0: input 80 01 FF gives header
            // 50, then 00 01 7F.
            if ((byte & 0x80) != 0)
                header = static_cast<unsigned char>(header | (0x40 >> k));
            output[out++] = static_cast<unsigned char>(byte & 0x7F);
        }
        output[headerIndex] = header;
    }
    return out;
}

int Convert78(unsigned char* output, const unsigned char* packed, int packedLength)
{
    if (packedLength <= 0)
        return 0;
    int written = 0;
    for (int groupStart = 0; groupStart < packedLength; groupStart += 8)
    {
        const int remaining = packedLength - groupStart;
        // A short last group is a header and what follows it: 10 packed bytes give 7 + 1 = 8. A
        // header on its own gives none.
        const int dataBytes = remaining >= 8 ? 7 : remaining - 1;
        const unsigned char header = packed[groupStart];
        for (int k = 0; k < dataBytes; ++k)
        {
            unsigned char byte = packed[groupStart + 1 + k];
            if ((header & (0x40 >> k)) != 0)
                byte = static_cast<unsigned char>(byte | 0x80);
            output[written++] = byte;
        }
    }
    return written;
}

void Convert32to7(unsigned int value, unsigned char* output)
{
    output[0] = static_cast<unsigned char>(value & 0x7F);
    output[1] = static_cast<unsigned char>((value >> 7) & 0x7F);
    output[2] = static_cast<unsigned char>((value >> 14) & 0x7F);
    output[3] = static_cast<unsigned char>((value >> 21) & 0x7F);
    // Only four bits are left for the last byte: 0xFFFFFFFF becomes 7F 7F 7F 7F 0F.
    output[4] = static_cast<unsigned char>(value >> 28);
}

unsigned int decodeFiveByteForm(const unsigned char* bytes)
{
    // The groups are joined low first: 00 20 00 00 00 is 0x20 << 7 = 4096. The fifth group's
    // smaller mask keeps the shift within 32 bits.
    return (bytes[0] & 0x7Fu) | (bytes[1] & 0x7Fu) << 7 | (bytes[2] & 0x7Fu) << 14 |
           (bytes[3] & 0x7Fu) << 21 | (bytes[4] & 0x0Fu) << 28;
}
