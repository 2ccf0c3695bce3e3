#include "panel/ProgressBarText.h"

#include <juce_core/juce_core.h>

std::string ProgressBarText::percentage(double fraction)
{
    if (!(fraction >= 0.0 && fraction <= 1.0))
        return {};
    return std::to_string(juce::roundToInt(fraction * 100.0)) + "%";
}
