/*
 * Turns byte counts into a bar fraction and its label.
 */
#include "panel/ProgressBarText.h"

#include <juce_core/juce_core.h>

std::string ProgressBarText::percentage(double fraction)
{
    // Negated so that NaN also yields an empty string.
    if (!(fraction >= 0.0 && fraction <= 1.0))
        return {};
    return std::to_string(juce::roundToInt(fraction * 100.0)) + "%";
}

double ProgressBarText::writtenFraction(int32_t done, int32_t total)
{
    return total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
}
