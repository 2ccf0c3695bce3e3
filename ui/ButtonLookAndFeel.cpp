#include "ui/ButtonLookAndFeel.h"

juce::Font ButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return juce::Font(std::min(12.0f, static_cast<float>(buttonHeight) * 0.5f));
}
