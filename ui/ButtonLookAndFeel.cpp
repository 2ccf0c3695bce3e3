#include "ui/ButtonLookAndFeel.h"

#include <algorithm>

// 12 pixels, a little narrower than the face's own width: "Execute" then fits the 36 pixels that
// the look leaves it in a 50-pixel button even in DejaVu Sans, the widest of the usual faces.
juce::Font ButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return juce::Font(std::min(12.0f, static_cast<float>(buttonHeight) * 0.5f))
        .withHorizontalScale(0.85f);
}
