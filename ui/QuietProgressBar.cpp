#include "ui/QuietProgressBar.h"

#include "panel/ProgressBarText.h"

QuietProgressBar::QuietProgressBar(double& valueToShow)
    : juce::ProgressBar(valueToShow), value(valueToShow)
{
}

void QuietProgressBar::paint(juce::Graphics& g)
{
    const double shown = value;
    getLookAndFeel().drawProgressBar(g, *this, getWidth(), getHeight(), shown,
                                     ProgressBarText::percentage(shown));
}

void QuietProgressBar::visibilityChanged() {}
