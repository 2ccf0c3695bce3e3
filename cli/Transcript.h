#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <span>
#include <string>

// The --log file: every request (kind, address, length), every reply (status, and the bytes a
// read brought), every retry and time-out, each with the seconds since the start. Written from
// the worker and from the input's delivery thread.
class Transcript
{
public:
    explicit Transcript(const std::string& path);
    bool isOpen() const { return file.is_open(); }

    void note(const std::string& text);
    void request(std::span<const uint8_t> body);
    void reply(int32_t status, std::span<const uint8_t> readBytes);
    void timedOut(int polls);

private:
    void line(const std::string& text);

    std::mutex lock;
    std::ofstream file;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::string lastRequest;
};

// "erase address=0x140000 size=1048576", as the transcript names a request body.
std::string describeRequest(std::span<const uint8_t> body);
