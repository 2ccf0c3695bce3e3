#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Modal message boxes with the one button "OK". show() returns once the user has dismissed the
// box, or at once when the calling worker has been asked to stop; it may be called from any
// thread.
class MessageBoxes
{
public:
    static constexpr const char* okButtonText = "OK";

    virtual ~MessageBoxes() = default;
    virtual void show(juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& text) = 0;
};
