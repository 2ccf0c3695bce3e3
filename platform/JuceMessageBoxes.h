#pragma once

#include "platform/MessageBoxes.h"

// AlertWindow's synchronous box; from a worker it runs on the message thread and blocks the
// worker until it is dismissed.
class JuceMessageBoxes : public MessageBoxes
{
public:
    void show(juce::MessageBoxIconType icon, const juce::String& title,
              const juce::String& text) override
    {
        juce::AlertWindow::showMessageBox(icon, title, text, "OK", nullptr);
    }
};
