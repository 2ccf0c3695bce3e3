#pragma once

#include <juce_core/juce_core.h>

class UpdateEngine;

// The version-check worker: runs the engine's version check on a thread of its own.
class CheckVersionThread : public juce::Thread
{
public:
    CheckVersionThread() : juce::Thread("SysExThread") {}
    ~CheckVersionThread() override = default;

    void run() override;

    UpdateEngine* engine = nullptr;
};
