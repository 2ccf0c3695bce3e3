/*
 * Lays tab-separated text out in columns in two passes. Lines that hold a tab are split into
 * words, while the others stay whole; then the column starts are measured across the tabbed lines
 * and each word is given its x. The unit of x is whatever widthOf and tabGap share: the plain text
 * counts characters, and is built on the same layout by padding with spaces.
 */
#include "presentation/TabbedColumns.h"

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
            // Leading spaces make no word, while a leading tab pushes an empty one. Later
            // characters of the same gap push nothing.
            if (!inGap && (current.text.isNotEmpty() || c == '\t'))
            {
                words.push_back(current);
                current = {};
                inGap = true;
            }
            // One tab anywhere in a gap makes the whole gap a tab's, whatever spaces stand around
            // it.
            current.afterTab = current.afterTab || c == '\t';
            continue;
        }
        inGap = false;
        current.text += juce::String::charToString(c);
    }
    if (current.text.isNotEmpty())
        words.push_back(current);
    return words;
}

struct Row
{
    bool tabbed = false;
    std::vector<Word> words;
};

// Each column starts after the widest word of the column before it, by the widest gap that
// stands before it in any line.
std::vector<float> columnStarts(const std::vector<Row>& rows,
                                const std::function<float(const juce::String&)>& widthOf,
                                float tabGap)
{
    std::vector<float> columnX{0.0f};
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
            // With one unit per character and a tabGap of 4, "A\tb" and "ABC\td" give start =
            // max(1, 3) = 3 and gap = 4, so column 1 starts at 7.
            start = std::max(start, columnX[column - 1] + widthOf(before.text));
            gap = std::max(gap, row.words[column].afterTab ? tabGap : widthOf(" "));
        }
        if (!any)
            return columnX;
        columnX.push_back(std::ceil(start + gap));
    }
}
} // namespace

std::vector<TabbedLine>
layOutTabbedColumns(const juce::StringArray& lines,
                    const std::function<float(const juce::String&)>& widthOf, float tabGap)
{
    std::vector<Row> rows;
    for (const auto& line : lines)
    {
        const bool tabbed = line.containsChar('\t');
        rows.push_back({tabbed, tabbed ? wordsOf(line) : std::vector<Word>{{line, false}}});
    }
    const auto columnX = columnStarts(rows, widthOf, tabGap);

    std::vector<TabbedLine> laidOut;
    for (const auto& row : rows)
    {
        TabbedLine line;
        // columnX has an entry for each word of the longest tabbed row; a row without a tab has
        // one cell, at 0.
        for (size_t column = 0; column < row.words.size(); ++column)
            line.push_back({row.words[column].text, row.tabbed ? columnX[column] : 0.0f});
        laidOut.push_back(std::move(line));
    }
    return laidOut;
}

juce::String tabbedColumnsAsPlainText(const juce::String& text)
{
    const auto characters = [](const juce::String& s) { return static_cast<float>(s.length()); };
    juce::StringArray shown;
    for (const auto& line : layOutTabbedColumns(juce::StringArray::fromLines(text), characters,
                                                static_cast<float>(tabbedColumnsTabSpaces)))
    {
        juce::String row;
        // x counts characters here, so the padding is the column less what the row already holds.
        for (const auto& cell : line)
            row << juce::String::repeatedString(
                       " ", std::max(0, static_cast<int>(cell.x) - row.length()))
                << cell.text;
        shown.add(row);
    }
    return shown.joinIntoString("\n");
}
