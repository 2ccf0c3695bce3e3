/*
 * Draws text in columns that are laid out once, in the constructor: layOut turns the lines into
 * cells measured with the font and sizes the component to fit them, and paint then draws the
 * stored cells without measuring again.
 */
#include "presentation/TabbedText.h"

#include <algorithm>
#include <cmath>

TabbedText::TabbedText(const juce::String& text, const juce::Font& textFont,
                       juce::Colour textColour)
    : font(textFont), colour(textColour)
{
    layOut(juce::StringArray::fromLines(text));
}

float TabbedText::tabGap(const juce::Font& font)
{
    return font.getStringWidthFloat(juce::String::repeatedString(" ", tabbedColumnsTabSpaces));
}

void TabbedText::layOut(const juce::StringArray& textLines)
{
    lines = layOutTabbedColumns(
        textLines, [this](const juce::String& text) { return font.getStringWidthFloat(text); },
        tabGap(font));
    float width = 0.0f;
    for (const auto& line : lines)
        for (const auto& cell : line)
            width = std::max(width, cell.x + font.getStringWidthFloat(cell.text));
    // The spare pixel keeps the width above zero even for empty text.
    setSize(static_cast<int>(std::ceil(width)) + 1,
            static_cast<int>(std::ceil(font.getHeight() * static_cast<float>(lines.size()))));
}

void TabbedText::paint(juce::Graphics& g)
{
    g.setFont(font);
    g.setColour(colour);
    float top = 0.0f;
    for (const auto& line : lines)
    {
        // top itself stays unrounded, so that fractional line heights do not add up to a drift.
        const auto baseline = static_cast<int>(std::round(top + font.getAscent()));
        for (const auto& cell : line)
            g.drawSingleLineText(cell.text, static_cast<int>(cell.x), baseline);
        top += font.getHeight();
    }
}
