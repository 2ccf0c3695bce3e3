/*
 * Sorts a byte stream one byte at a time, keeping the unfinished message between feeds and calling
 * the handler once its end byte arrives.
 */
#include "emulator/transport/SysExAssembler.h"

#include <utility>

namespace emulator
{
namespace
{
constexpr std::uint8_t sysExStart = 0xF0;
constexpr std::uint8_t sysExEnd = 0xF7;
constexpr std::uint8_t firstRealTime = 0xF8;

bool isStatus(std::uint8_t byte)
{
    return (byte & 0x80) != 0;
}
} // namespace

SysExAssembler::SysExAssembler(Handler onMessage) : handler(std::move(onMessage)) {}

void SysExAssembler::feed(const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        feedByte(bytes[i]);
}

void SysExAssembler::feedByte(std::uint8_t byte)
{
    if (byte >= firstRealTime)
        return;
    if (byte == sysExStart)
    {
        // A new start byte discards an unfinished message.
        pending.assign(1, byte);
        inMessage = true;
        return;
    }
    if (!inMessage)
        return;
    if (!isStatus(byte))
    {
        pending.push_back(byte);
        return;
    }
    inMessage = false;
    if (byte != sysExEnd)
        return;
    pending.push_back(byte);
    // The handler sees the internal buffer, which the next message overwrites, so it must copy
    // what it keeps.
    handler(pending);
}
} // namespace emulator
