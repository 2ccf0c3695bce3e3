#pragma once

#include "platform/Sleeper.h"

#include <atomic>
#include <functional>

namespace testSupport
{
// Counts sleeps instead of sleeping, so that a 30000-poll time-out costs no real time.
// `beforeEachSleep` lets a test settle in-flight replies or act at a chosen poll; `passOn` hands
// each wait and sleep on to another sleeper (a browser's, with a clock of its own).
class CountingSleeper : public Sleeper
{
public:
    void waitStarting(std::function<bool()> answered) override
    {
        if (passOn != nullptr)
            passOn->waitStarting(std::move(answered));
    }

    void sleep(int milliseconds) override
    {
        if (beforeEachSleep)
            beforeEachSleep(sleeps.load() + 1);
        ++sleeps;
        sleptMilliseconds += milliseconds;
        if (passOn != nullptr)
            passOn->sleep(milliseconds);
    }

    std::function<void(long long sleepNumber)> beforeEachSleep;
    Sleeper* passOn = nullptr;
    std::atomic<long long> sleeps{0};
    std::atomic<long long> sleptMilliseconds{0};
};
} // namespace testSupport
