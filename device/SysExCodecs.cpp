#include "device/SysExCodecs.h"

#include <array>
#include <cstdint>

namespace
{
constexpr std::array<unsigned long, 256> makeCrc32Table()
{
    std::array<unsigned long, 256> table{};
    for (unsigned long n = 0; n < 256; ++n)
    {
        unsigned long c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

static_assert(makeCrc32Table()[1] == 0x77073096UL && makeCrc32Table()[255] == 0x2D02EF8DUL);

// Slicing-by-8: table k gives the CRC of a byte followed by k zero bytes, so eight bytes are
// folded in with eight independent look-ups instead of a chain of eight dependent ones.
using SlicingTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr SlicingTables makeSlicingTables()
{
    SlicingTables tables{};
    const auto base = makeCrc32Table();
    for (std::size_t n = 0; n < 256; ++n)
        tables[0][n] = static_cast<std::uint32_t>(base[n]);
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::size_t n = 0; n < 256; ++n)
        {
            const std::uint32_t previous = tables[k - 1][n];
            tables[k][n] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    return tables;
}

constexpr SlicingTables slicingTables = makeSlicingTables();

std::uint32_t littleEndianWord(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t foldEightBytes(std::uint32_t crc, const unsigned char* bytes)
{
    const std::uint32_t low = crc ^ littleEndianWord(bytes);
    const std::uint32_t high = littleEndianWord(bytes + 4);
    const auto& t = slicingTables;
    return t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
           t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
           t[0][high >> 24];
}

constexpr int groupSize = 7;

// One group of the packed form: a header byte holding the top bits, then the low seven bits of
// each byte. With a constant count the compiler unrolls it.
int packGroup(unsigned char* output, const unsigned char* input, int count)
{
    unsigned char header = 0;
    for (int k = 0; k < count; ++k)
    {
        header = static_cast<unsigned char>(header | ((input[k] & 0x80) >> (k + 1)));
        output[1 + k] = static_cast<unsigned char>(input[k] & 0x7F);
    }
    output[0] = header;
    return count + 1;
}
} // namespace

const std::array<unsigned long, 256> CRC32_table = makeCrc32Table();

unsigned long updateCRC32(unsigned long crc, unsigned char byte)
{
    return ((crc >> 8) & 0x00FFFFFFUL) ^ CRC32_table[(crc ^ byte) & 0xFF];
}

unsigned long CalcCrc32(const unsigned char* data, int length)
{
    std::uint32_t crc = 0xFFFFFFFFU;
    int i = 0;
    for (; i + 8 <= length; i += 8)
        crc = foldEightBytes(crc, data + i);
    for (; i < length; ++i)
        crc = (crc >> 8) ^ slicingTables[0][(crc ^ data[i]) & 0xFF];
    return crc;
}

int Convert87s(unsigned char* output, int outputBound, const unsigned char* input, int inputLength)
{
    if (inputLength <= 0)
        return 0;
    // Checked once up front: the packed length is known, and a -1 leaves the buffer unused.
    const long long needed = inputLength + (inputLength + groupSize - 1LL) / groupSize;
    if (needed > outputBound)
        return -1;
    int out = 0;
    int in = 0;
    for (; in + groupSize <= inputLength; in += groupSize)
        out += packGroup(output + out, input + in, groupSize);
    if (in < inputLength)
        out += packGroup(output + out, input + in, inputLength - in);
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
    output[4] = static_cast<unsigned char>(value >> 28);
}

unsigned int decodeFiveByteForm(const unsigned char* bytes)
{
    return (bytes[0] & 0x7Fu) | (bytes[1] & 0x7Fu) << 7 | (bytes[2] & 0x7Fu) << 14 |
           (bytes[3] & 0x7Fu) << 21 | (bytes[4] & 0x0Fu) << 28;
}
