#include "device/DeviceFirmData.h"
#include "presentation/TabbedText.h"
#include "update/VersionReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace
{
TagBytes tag(const char* text)
{
    TagBytes bytes{};
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    return bytes;
}

// The report of a device whose tags differ in width (a tag cut short by its zero, a damaged one
// shown with '?'), so that image tags line up only if they have a column of their own. Every tag
// starts with the same digit: the first inked column of a glyph depends on the glyph.
juce::String versionReport()
{
    VersionReport report;
    report.set(RomRegion::Boot, tag("1.00"), tag("1.10"));
    report.set(RomRegion::System, tag("1\0\0\0"), tag("1.04"));
    report.set(RomRegion::SubSystem, tag("1.00"), tag("1.32"));
    report.set(RomRegion::Dsp, tag("1.\x01\x01"), tag("1.00"));
    report.set(RomRegion::Cpld, tag("1.11"), tag("1.20"));
    return report.text();
}

// Each line of the text cut where the given marker ends (the whole line when it has none).
juce::String cutAfter(const juce::String& text, const juce::String& marker)
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        const int at = line.indexOf(marker);
        lines.add(at < 0 ? line : line.substring(0, at + marker.length()));
    }
    return lines.joinIntoString("\n");
}

juce::Font boxFont()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().getAlertWindowMessageFont();
}

using Renderer = std::function<juce::Image(const juce::String&)>;

juce::Image renderTabbedText(const juce::String& text)
{
    TabbedText component(text, boxFont(), juce::Colours::black);
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

// What AlertWindow draws for a message: JUCE's text layout of the whole text.
juce::Image renderTextLayout(const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.append(text, boxFont(), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayout(attributed, 600.0f);
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    juce::Graphics g(image);
    layout.draw(g, {0.0f, 0.0f, 600.0f, 200.0f});
    return image;
}

bool inked(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha() >= 96;
}

struct Band
{
    int top = 0;
    int bottom = 0; // exclusive
};

// The bands of pixel rows that hold ink, one per line of text.
std::vector<Band> inkedBands(const juce::Image& image)
{
    std::vector<Band> bands;
    int top = -1;
    for (int y = 0; y <= image.getHeight(); ++y)
    {
        bool any = false;
        for (int x = 0; y < image.getHeight() && x < image.getWidth() && !any; ++x)
            any = inked(image, x, y);
        if (any && top < 0)
            top = y;
        if (!any && top >= 0)
        {
            bands.push_back({top, y});
            top = -1;
        }
    }
    return bands;
}

// The first column, within a band, inked in the fuller rendering and not in the shorter one:
// where the words that the shorter text lacks start.
std::optional<int> firstNewInk(const juce::Image& fuller, const juce::Image& shorter, Band band)
{
    for (int x = 0; x < fuller.getWidth(); ++x)
        for (int y = band.top; y < band.bottom; ++y)
            if (inked(fuller, x, y) && !inked(shorter, x, y))
                return x;
    return std::nullopt;
}

struct FieldStarts
{
    std::vector<int> device;
    std::vector<int> image;
};

// Renders the report whole, without its image tags and without both tags, and finds from the
// pixels where each line's device tag and image tag start.
FieldStarts fieldStarts(const Renderer& render, const juce::String& report)
{
    const auto whole = render(report);
    const auto withoutImage = render(cutAfter(report, "-> "));
    const auto labelsOnly = render(cutAfter(report, "\t"));
    FieldStarts starts;
    for (const auto band : inkedBands(whole))
    {
        starts.device.push_back(firstNewInk(withoutImage, labelsOnly, band).value_or(-1));
        starts.image.push_back(firstNewInk(whole, withoutImage, band).value_or(-1));
    }
    return starts;
}

bool allEqual(const std::vector<int>& values)
{
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

TEST(TabbedText, theVersionReportsTagsStandInTwoColumns)
{
    const auto starts = fieldStarts(renderTabbedText, versionReport());

    ASSERT_EQ(starts.device.size(), 5u) << "one band of ink per region";
    EXPECT_TRUE(allEqual(starts.device)) << ::testing::PrintToString(starts.device);
    EXPECT_TRUE(allEqual(starts.image)) << ::testing::PrintToString(starts.image);
    EXPECT_GT(starts.device.front(), 0);
    EXPECT_GT(starts.image.front(), starts.device.front());
}

// The same measurement finds the ragged columns of the text layout that the box used before: the
// check can fail.
TEST(TabbedText, theMeasurementSeesTheRaggedColumnsOfThePlainTextLayout)
{
    const auto starts = fieldStarts(renderTextLayout, versionReport());

    ASSERT_EQ(starts.device.size(), 5u);
    EXPECT_FALSE(allEqual(starts.device) && allEqual(starts.image))
        << ::testing::PrintToString(starts.device) << ::testing::PrintToString(starts.image);
}

TEST(TabbedText, aLineWithoutTabsStartsAtTheLeftEdgeAndKeepsItsSpaces)
{
    const auto image = renderTabbedText("A long first line of words\nBOOT:\t\t1.00\nMAIN:\t1.10");
    const auto plain = renderTabbedText("A long first line of words");
    const auto bands = inkedBands(image);

    ASSERT_EQ(bands.size(), 3u);
    for (int y = bands[0].top; y < bands[0].bottom; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(inked(image, x, y), inked(plain, x, y)) << "at " << x << "," << y;
}

TEST(TabbedText, aLineThatStartsWithATabStartsInTheSecondColumn)
{
    const auto report = juce::String("BOOT:\t1.00\n\t1.10");
    const auto whole = renderTabbedText(report);
    const auto firstOnly = renderTabbedText("BOOT:\t1.00\n");
    const auto labelOnly = renderTabbedText("BOOT:\t\n");
    const auto bands = inkedBands(whole);

    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(firstNewInk(whole, firstOnly, bands[1]), firstNewInk(firstOnly, labelOnly, bands[0]));
}

} // namespace
