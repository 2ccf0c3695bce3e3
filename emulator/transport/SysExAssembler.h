#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace emulator
{
// Collects whole System Exclusive messages (0xF0 ... 0xF7) from a raw MIDI byte stream that
// arrives in pieces of any size. Real-time bytes inside a message are skipped; any other status
// byte ends an unfinished message, which is then dropped, as MIDI defines.
class SysExAssembler
{
public:
    using Handler = std::function<void(const std::vector<std::uint8_t>& message)>;

    explicit SysExAssembler(Handler onMessage);
    void feed(const std::uint8_t* bytes, std::size_t length);

private:
    void feedByte(std::uint8_t byte);

    Handler handler;
    std::vector<std::uint8_t> pending;
    bool inMessage = false;
};
} // namespace emulator
