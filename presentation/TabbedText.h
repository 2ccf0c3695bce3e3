#pragma once

#include "presentation/TabbedColumns.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Text whose tab-separated lines stand in columns. In a line that holds a tab, every word (the
// text between runs of spaces and tabs) is one cell, and the n-th words of all such lines start at
// the same x: a tab leaves a wide gap before the next column, a space a narrow one. Lines without
// a tab are drawn as they are. Laid out with the font's own widths, so that the columns hold on
// every system, whatever width its text layout would give a tab.
class TabbedText : public juce::Component
{
public:
    TabbedText(const juce::String& text, const juce::Font& font, juce::Colour colour);

    void paint(juce::Graphics& g) override;

    // The gap that a tab leaves between two columns.
    static float tabGap(const juce::Font& font);

private:
    void layOut(const juce::StringArray& lines);

    juce::Font font;
    juce::Colour colour;
    std::vector<TabbedLine> lines;
};
