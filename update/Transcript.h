#pragma once

#include "update/UpdateListener.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

// The session's transcript, for support: every request (kind, address, length), every reply
// (status, and the bytes a read brought), every retry and time-out, the steps and notices and the
// front's own lines, each after the seconds since the start. qtr4-cli writes it to its --log file,
// the web page keeps it for "Save the log". Fed from the engine's worker and from the input's
// delivery thread.
class Transcript
{
public:
    // Takes each line, ending in '\n', as it is made.
    using LineSink = std::function<void(const std::string& line)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit Transcript(LineSink sink, Clock clock = &std::chrono::steady_clock::now);

    // A line of the front's own: `label` (a word of up to seven letters), then `text`.
    void note(const char* label, const std::string& text);
    // The ports a run opens, by the names the front gives them.
    void portsChosen(const std::string& input, const std::string& output);
    void notice(const std::string& title, const std::string& text);

    // What the engine reports (UpdateListener), passed on by the front.
    void stepStarted(const UpdateStep& step);
    void noticeShown(const Notice& notice);
    void requestSent(std::span<const uint8_t> body);
    // A reply to a direct read comes with the bytes it brought into the link's receive buffer.
    void replyDecoded(int32_t status);
    void replyWaitTimedOut(int pollLimit);

private:
    // With `lock` held.
    void line(const std::string& text);
    void labelled(const char* label, const std::string& text);

    std::mutex lock;
    LineSink sink;
    Clock clock;
    std::chrono::steady_clock::time_point start;
    std::string lastRequest;
    bool readRequested = false;
};
