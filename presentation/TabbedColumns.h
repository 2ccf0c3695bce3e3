#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Where the words of tab-separated lines stand, so that they read as columns in any font. In a
// line that holds a tab, every word (the text between runs of spaces and tabs) is one cell, and
// the n-th words of all such lines start at the same x: a tab leaves `tabGap` before the next
// column, a space the width of a space. Lines without a tab are one cell at x 0.
struct TabbedCell
{
    juce::String text;
    float x = 0.0f;
};
using TabbedLine = std::vector<TabbedCell>;

// The gap a tab leaves, in spaces: the window's box measures it in its font, a terminal counts it.
inline constexpr int tabbedColumnsTabSpaces = 4;

std::vector<TabbedLine>
layOutTabbedColumns(const juce::StringArray& lines,
                    const std::function<float(const juce::String&)>& widthOf, float tabGap);

// The lines laid out for a fixed-width terminal, each cell padded with spaces to its column.
juce::String tabbedColumnsAsPlainText(const juce::String& text);
