#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A stretch of a raw MIDI byte stream that was not a whole System Exclusive message.
struct BrokenFrame
{
    enum class Kind
    {
        cutShort,     // a message that a new 0xF0, or the end of the stream, cut off
        statusInside, // a message that a status byte other than 0xF7 ended
        outsideSysEx, // bytes that belong to no message
    };

    Kind kind;
    // Position of the frame's first byte in the whole stream, counting from 0.
    std::uint64_t offset;
    // The frame's bytes, real-time bytes left out; for a message that a status byte ended, the
    // bytes before that status byte, which begins the next frame.
    std::vector<std::uint8_t> bytes;
};

// "cut short at byte 120: 4095 bytes, F0 52 00 6C 02 ... 55 55"
std::string describe(const BrokenFrame& frame);

// Collects whole System Exclusive messages (0xF0 ... 0xF7) from a raw MIDI byte stream that
// arrives in pieces of any size. Real-time bytes inside a message are skipped; any other status
// byte ends an unfinished message, which is then dropped, as MIDI defines. Everything that is not
// a whole message can be reported as a broken frame.
class SysExAssembler
{
public:
    using Handler = std::function<void(const std::vector<std::uint8_t>& message)>;
    using BrokenFrameHandler = std::function<void(const BrokenFrame& frame)>;

    explicit SysExAssembler(Handler onMessage, BrokenFrameHandler onBrokenFrame = {});
    void feed(const std::uint8_t* bytes, std::size_t length);
    // The stream has ended: what is left unfinished is reported.
    void finish();
    // The message in progress is known to be broken (a driver said so): it is dropped, and
    // reported as cut short.
    void discard();

private:
    void feedByte(std::uint8_t byte);
    void startMessage(std::uint8_t byte);
    void collectOutside(std::uint8_t byte);
    void reportBroken(BrokenFrame::Kind kind, std::vector<std::uint8_t>& bytes);

    Handler handler;
    BrokenFrameHandler brokenFrameHandler;
    std::vector<std::uint8_t> pending;
    std::uint64_t pendingOffset = 0;
    bool inMessage = false;
    std::vector<std::uint8_t> outside;
    std::uint64_t outsideOffset = 0;
    std::uint64_t position = 0;
};
