#pragma once

#include <juce_core/juce_core.h>

class UpdateEngine;

// The version-check worker: runs the engine's version check on a thread of its own.
class CheckVersionThread : public juce::Thread
{
public:
    explicit CheckVersionThread(UpdateEngine& engineToRun)
        : juce::Thread("SysExThread"), engine(engineToRun)
    {
    }
    ~CheckVersionThread() override = default;

    void run() override;

private:
    UpdateEngine& engine;
};
