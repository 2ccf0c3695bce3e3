#include "emulator/program/StopRequest.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace emulator
{
namespace
{
volatile std::sig_atomic_t signalled = 0;
std::atomic<bool> stdinEnded{false};

extern "C" void noteSignal(int)
{
    signalled = 1;
}
} // namespace

void waitForStopRequest(bool watchStdin)
{
    std::signal(SIGINT, noteSignal);
    std::signal(SIGTERM, noteSignal);
    if (watchStdin)
    {
        // A blocking read cannot be interrupted portably, so the reader is left behind on exit.
        std::thread(
            []
            {
                std::cin.ignore(std::numeric_limits<std::streamsize>::max());
                stdinEnded = true;
            })
            .detach();
    }
    while (signalled == 0 && !stdinEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}
} // namespace emulator
