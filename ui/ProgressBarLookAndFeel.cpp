#include "ui/ProgressBarLookAndFeel.h"

#include "panel/ProgressBarText.h"

#include <algorithm>

void ProgressBarLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width,
                                             int height, double value, const juce::String& text)
{
    const auto background = bar.findColour(juce::ProgressBar::backgroundColourId, false);
    const auto foreground = bar.findColour(juce::ProgressBar::foregroundColourId, false);

    g.fillAll(background);

    constexpr auto inset = static_cast<float>(ProgressBarText::fillInset);
    const double fullLength = width - 2.0 * inset;
    const auto fillLength =
        static_cast<float>(std::max(0.0, std::min(value * fullLength, fullLength)));
    drawGlassLozenge(g, inset, inset, fillLength, static_cast<float>(height) - 2.0f * inset,
                     foreground, 0.5f, 0.0f, true, true, true, true);

    if (text.isNotEmpty())
    {
        g.setColour(juce::Colour::contrasting(background, foreground));
        g.setFont(static_cast<float>(height) * 0.6f);
        g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
    }
}
