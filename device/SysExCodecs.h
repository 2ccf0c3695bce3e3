#pragma once

#include <array>
#include <cstdint>

// 7-bit forms of the device link and its CRC-32. Stateless; safe on any thread.

// The reflected CRC-32 table of the polynomial 0xEDB88320.
extern const std::array<unsigned long, 256> CRC32_table;

unsigned long updateCRC32(unsigned long crc, unsigned char byte);

// CRC-32 without the final inversion (the JAMCRC variant); 0xFFFFFFFF for no bytes.
unsigned long CalcCrc32(const unsigned char* data, int length);

// Packs 8-bit bytes into groups of a header and seven 7-bit bytes. Returns the packed length,
// or -1 when it would not fit below `outputBound` (nothing is written at or beyond the bound).
int Convert87s(unsigned char* output, int outputBound, const unsigned char* input, int inputLength);

// Unpacks; returns the number of bytes written (at most packed - ceil(packed / 8)).
int Convert78(unsigned char* output, const unsigned char* packed, int packedLength);

// The five-byte form of a 32-bit value, low seven bits first.
void Convert32to7(unsigned int value, unsigned char* output);

// Packed length of n bytes: n + ceil(n / 7).
constexpr int packedLength(int n)
{
    return n <= 0 ? 0 : n + (n + 6) / 7;
}

// The two-byte form of a length below 16384, low seven bits first.
inline void ConvertLengthTo7(int length, unsigned char* output)
{
    output[0] = static_cast<unsigned char>(length & 0x7F);
    output[1] = static_cast<unsigned char>((length >> 7) & 0x7F);
}

inline int Convert7toLength(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 7);
}

// Decodes the five-byte form; only the low four bits of the fifth byte count.
unsigned int decodeFiveByteForm(const unsigned char* bytes);
