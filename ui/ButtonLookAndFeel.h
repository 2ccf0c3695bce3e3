#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's look for the panel's buttons, with a font at which each of their texts fits
// whole: the framework's own font is so large that "Execute" is cut short in its 50-pixel
// button.
class ButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
};
