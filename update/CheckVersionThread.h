#pragma once

#include "update/RunOutcome.h"

#include <juce_core/juce_core.h>

#include <functional>

class UpdateEngine;

// The version-check worker: runs the engine's version check on a thread of its own and hands its
// outcome to `ended`, on that thread.
class CheckVersionThread : public juce::Thread
{
public:
    CheckVersionThread(UpdateEngine& engineToRun, std::function<void(RunOutcome)> whenEnded)
        : juce::Thread("SysExThread"), engine(engineToRun), ended(std::move(whenEnded))
    {
    }
    ~CheckVersionThread() override = default;

    void run() override;

private:
    UpdateEngine& engine;
    std::function<void(RunOutcome)> ended;
};
