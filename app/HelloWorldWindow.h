#pragma once

#include "platform/Seams.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern const juce::String myProduct;

// The one window; its only content is the updater's panel.
class HelloWorldWindow : public juce::DocumentWindow
{
public:
    HelloWorldWindow();
    explicit HelloWorldWindow(const Seams& seams);
    ~HelloWorldWindow() override = default;

    void closeButtonPressed() override;
};
