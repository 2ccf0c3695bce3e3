#pragma once

#include "platform/MessageBoxes.h"

// AlertWindow's synchronous box. From a worker the box runs on the message thread while the worker
// waits; a worker asked to stop gives up waiting for a box that has not appeared yet, so that a
// closing window never waits for a box that can no longer be shown.
class JuceMessageBoxes : public MessageBoxes
{
public:
    void show(juce::MessageBoxIconType icon, const juce::String& title,
              const juce::String& text) override;
};
