#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's progress bar, refreshed by whoever changes the value (a repaint) instead of by
// a 30 ms timer that keeps the idle program waking up, and for good once the value reaches 1.
// It paints the bound value as it is at that moment, with the percentage text the page shows too.
class QuietProgressBar : public juce::ProgressBar
{
public:
    explicit QuietProgressBar(double& valueToShow);

protected:
    void paint(juce::Graphics& g) override;
    // Left empty: showing the bar must not start the base class's polling timer.
    void visibilityChanged() override;

private:
    const double& value;
};
