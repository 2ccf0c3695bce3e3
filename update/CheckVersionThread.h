#pragma once

#include <juce_core/juce_core.h>

class MainComponent;

// The version-check worker: identifies the device and reports each region's version tag beside
// the tag of the matching image.
class CheckVersionThread : public juce::Thread
{
public:
    CheckVersionThread() : juce::Thread("SysExThread") {}
    ~CheckVersionThread() override = default;

    void run() override;

    MainComponent* owner = nullptr;
};
