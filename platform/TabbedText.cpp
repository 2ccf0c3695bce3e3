/*
 * Lays out text in tab-aligned columns and draws it. The constructor has layOut() measure
 * everything once, which stores each word with its x position in `lines` and sets the component's
 * size; paint() then draws from `lines` with the same font. Lines without a tab stay whole at the
 * left edge and do not move the columns, but they count towards the width.
 */
#include "platform/TabbedText.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Word
{
    juce::String text;
    bool afterTab = false;
};

// The words of a line with what stood before each; a line that starts with a tab has an empty
// first word, so that its text starts in the second column.
std::vector<Word> wordsOf(const juce::String& line)
{
    std::vector<Word> words;
    Word current;
    bool inGap = false;
    for (auto p = line.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ' || c == '\t')
        {
            // A run of blanks closes one word only, and leading spaces alone close none. "a \tb"
            // gives "a" and "b", the latter marked as after a tab because the run contains one.
            if (!inGap && (current.text.isNotEmpty() || c == '\t'))
            {
                words.push_back(current);
                current = {};
                inGap = true;
            }
            current.afterTab = current.afterTab || c == '\t';
            continue;
        }
        inGap = false;
        current.text += juce::String::charToString(c);
    }
    // Trailing blanks leave an empty word here, which adds no column.
    if (current.text.isNotEmpty())
        words.push_back(current);
    return words;
}
} // namespace

TabbedText::TabbedText(const juce::String& text, const juce::Font& textFont,
                       juce::Colour textColour)
    : font(textFont), colour(textColour)
{
    layOut(juce::StringArray::fromLines(text));
}

float TabbedText::tabGap(const juce::Font& font)
{
    return font.getStringWidthFloat("    ");
}

void TabbedText::layOut(const juce::StringArray& textLines)
{
    struct Row
    {
        bool tabbed = false;
        std::vector<Word> words;
    };
    std::vector<Row> rows;
    for (const auto& line : textLines)
    {
        const bool tabbed = line.containsChar('\t');
        rows.push_back({tabbed, tabbed ? wordsOf(line) : std::vector<Word>{{line, false}}});
    }

    // Each column starts after the widest word of the column before it, by the widest gap that
    // stands before it in any line.
    std::vector<float> columnX{0.0f};
    // Goes left to right, since each column builds on the x of the one before. With first words 30
    // and 50 wide and a tab gap of 16, column 1 starts at 66.
    for (size_t column = 1;; ++column)
    {
        bool any = false;
        float start = 0.0f;
        float gap = 0.0f;
        for (const auto& row : rows)
        {
            if (!row.tabbed || column >= row.words.size())
                continue;
            any = true;
            const auto& before = row.words[column - 1];
            start = std::max(start, columnX[column - 1] + font.getStringWidthFloat(before.text));
            gap = std::max(gap, row.words[column].afterTab ? tabGap(font)
                                                           : font.getStringWidthFloat(" "));
        }
        if (!any)
            break;
        // Rounded up to whole pixels, so that the cast to int in paint() loses nothing.
        columnX.push_back(std::ceil(start + gap));
    }

    float width = 0.0f;
    for (const auto& row : rows)
    {
        Line line;
        for (size_t column = 0; column < row.words.size(); ++column)
        {
            const float x = row.tabbed ? columnX[column] : 0.0f;
            line.push_back({row.words[column].text, x});
            width = std::max(width, x + font.getStringWidthFloat(row.words[column].text));
        }
        lines.push_back(std::move(line));
    }
    // Rounded up, with one spare pixel in width, so that the size is never below the measured
    // text.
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
        // Only the baseline is rounded; `top` keeps its fraction, so rounding errors do not add up
        // from line to line.
        const auto baseline = static_cast<int>(std::round(top + font.getAscent()));
        for (const auto& cell : line)
            g.drawSingleLineText(cell.text, static_cast<int>(cell.x), baseline);
        top += font.getHeight();
    }
}
