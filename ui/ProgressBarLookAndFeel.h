#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Flat background, a glass fill from the left edge, and the text centred over both in a colour
// that contrasts with them. Never draws the moving stripes of the default look.
class ProgressBarLookAndFeel : public juce::LookAndFeel_V2
{
public:
    ~ProgressBarLookAndFeel() override = default;

    void drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                         double value, const juce::String& text) override;
};
