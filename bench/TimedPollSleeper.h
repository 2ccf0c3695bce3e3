#pragma once

#include "platform/ThreadSleeper.h"

#include <atomic>
#include <chrono>

// The shipping sleeper, which also notes how many 1 ms poll sleeps were taken and how long they
// really lasted: together they say how much of an exchange is the poll and how much is the rest.
class TimedPollSleeper : public Sleeper
{
public:
    void sleep(int milliseconds) override
    {
        const auto start = std::chrono::steady_clock::now();
        shipping.sleep(milliseconds);
        if (milliseconds != 1)
            return;
        const auto slept = std::chrono::steady_clock::now() - start;
        pollMicroseconds += std::chrono::duration_cast<std::chrono::microseconds>(slept).count();
        ++polls;
    }

    int pollCount() const { return polls.load(); }
    double meanPollMicroseconds() const
    {
        const int count = polls.load();
        return count == 0
                   ? 0.0
                   : static_cast<double>(pollMicroseconds.load()) / static_cast<double>(count);
    }

private:
    ThreadSleeper shipping;
    std::atomic<int> polls{0};
    std::atomic<long long> pollMicroseconds{0};
};
