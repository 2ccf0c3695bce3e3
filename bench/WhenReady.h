#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Checks a condition on the message thread every `intervalMs` and, once it holds, stops and
// runs `then`. The message loop it rides on is the framework's own, which sleeps until
// something happens; the benchmarks must not spin a loop of their own beside it.
class WhenReady : private juce::Timer
{
public:
    WhenReady(std::function<bool()> isReady, std::function<void()> thenDo, int intervalMs)
        : ready(std::move(isReady)), then(std::move(thenDo))
    {
        startTimer(intervalMs);
    }
    ~WhenReady() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (!ready())
            return;
        stopTimer();
        then();
    }

    std::function<bool()> ready;
    std::function<void()> then;
};
