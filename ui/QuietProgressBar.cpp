/*
 * Draws the bound value through the current look-and-feel, reading it once per paint.
 */
#include "ui/QuietProgressBar.h"

QuietProgressBar::QuietProgressBar(double& valueToShow)
    : juce::ProgressBar(valueToShow), value(valueToShow)
{
}

void QuietProgressBar::paint(juce::Graphics& g)
{
    const double shown = value;
    juce::String text;
    // A value outside 0 to 1 gets no text; 0.256 gives "26%".
    if (shown >= 0.0 && shown <= 1.0)
        text << juce::roundToInt(shown * 100.0) << '%';
    getLookAndFeel().drawProgressBar(g, *this, getWidth(), getHeight(), shown, text);
}

void QuietProgressBar::visibilityChanged() {}
