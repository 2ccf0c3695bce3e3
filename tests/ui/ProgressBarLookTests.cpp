#include "ui/ProgressBarLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int barWidth = 450;
constexpr int barHeight = 24;
const juce::Colour background = juce::Colours::silver;
const juce::Colour foreground = juce::Colours::blue;

class ProgressBarLookTest : public testing::Test
{
protected:
    ProgressBarLookTest()
    {
        bar.setColour(juce::ProgressBar::backgroundColourId, background);
        bar.setColour(juce::ProgressBar::foregroundColourId, foreground);
    }

    juce::Image render(double value, const juce::String& text)
    {
        juce::Image image(juce::Image::ARGB, barWidth, barHeight, true);
        juce::Graphics g(image);
        look.drawProgressBar(g, bar, barWidth, barHeight, value, text);
        return image;
    }

    static bool isBackground(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB() == background.getARGB();
    }

    // Anti-aliased text rarely hits its colour exactly: count pixels close to it.
    static int pixelsNear(const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                if (std::abs(pixel.getRed() - colour.getRed()) < 40 &&
                    std::abs(pixel.getGreen() - colour.getGreen()) < 40 &&
                    std::abs(pixel.getBlue() - colour.getBlue()) < 40)
                    ++count;
            }
        return count;
    }

    double progress = 0.0;
    juce::ProgressBar bar{progress};
    ProgressBarLookAndFeel look;
};

struct FillCase
{
    double value;
    int filledColumns; // columns from x = 1 that the fill covers
};

class ProgressBarFillTest : public ProgressBarLookTest, public testing::WithParamInterface<FillCase>
{
};
} // namespace

TEST_P(ProgressBarFillTest, FillCoversTheInnerHeightAndValueTimesTheInnerWidth)
{
    const auto [value, filledColumns] = GetParam();
    const auto image = render(value, {});

    // The fill's outline is half a pixel wide and may tint the pixels just around the fill; past
    // that the background is untouched, whatever the value.
    for (int y = 0; y < barHeight; ++y)
        for (int x = filledColumns + 3; x < barWidth; ++x)
            ASSERT_TRUE(isBackground(image, x, y)) << "x=" << x << " y=" << y;

    // Inside the fill, one pixel from each edge (22 rows of 24), nothing shows the background.
    for (int y = 1; y < barHeight - 1; ++y)
        for (int x = 2; x < filledColumns; ++x)
            ASSERT_FALSE(isBackground(image, x, y)) << "x=" << x << " y=" << y;
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarFillTest,
                         testing::Values(FillCase{-0.2, 0}, FillCase{0.0, 0}, FillCase{0.5, 224},
                                         FillCase{1.0, 448}, FillCase{1.7, 448}));

struct TextColourCase
{
    const char* name;
    juce::Colour background;
    juce::Colour foreground;
    const char* text;
};

void PrintTo(const TextColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgressBarTextTest : public ProgressBarLookTest,
                            public testing::WithParamInterface<TextColourCase>
{
};

TEST_P(ProgressBarTextTest, TextIsDrawnInTheColourContrastingWithTheBarColours)
{
    const auto& c = GetParam();
    bar.setColour(juce::ProgressBar::backgroundColourId, c.background);
    bar.setColour(juce::ProgressBar::foregroundColourId, c.foreground);
    const auto expected = juce::Colour::contrasting(c.background, c.foreground);
    ASSERT_NE(expected, c.background);
    ASSERT_NE(expected, c.foreground);

    const auto image = render(0.0, c.text);
    EXPECT_GT(pixelsNear(image, expected), 20);
}

INSTANTIATE_TEST_SUITE_P(Palettes, ProgressBarTextTest,
                         testing::Values(TextColourCase{"SilverAndBlue", background, foreground,
                                                        "50%"},
                                         TextColourCase{"BlackAndDarkGrey", juce::Colours::black,
                                                        juce::Colours::darkgrey, "100%"}),
                         [](const testing::TestParamInfo<TextColourCase>& p)
                         { return std::string(p.param.name); });

TEST_F(ProgressBarLookTest, NoTextAndNoFillLeaveTheBackgroundAlone)
{
    const auto empty = render(0.0, {});
    for (int y = 0; y < barHeight; ++y)
        for (int x = 0; x < barWidth; ++x)
            ASSERT_TRUE(isBackground(empty, x, y));
}

TEST_F(ProgressBarLookTest, LongTextIsNotShortenedWithAnEllipsis)
{
    // Capital Ms fill the text's height and run on past the right edge, leaving only the narrow
    // gaps between letters without ink in the upper half; an ellipsis would end the text in
    // dots, a run of columns whose upper half is bare.
    const auto image = render(0.0, juce::String::repeatedString("M", 120));
    auto inkInColumnTop = [&](int x)
    {
        for (int y = 0; y < barHeight / 2; ++y)
            if (image.getPixelAt(x, y).getARGB() != background.getARGB())
                return true;
        return false;
    };
    int longestBareRun = 0;
    int bareRun = 0;
    for (int x = barWidth - 30; x < barWidth; ++x)
    {
        bareRun = inkInColumnTop(x) ? 0 : bareRun + 1;
        longestBareRun = std::max(longestBareRun, bareRun);
    }
    EXPECT_LE(longestBareRun, 3);
}
