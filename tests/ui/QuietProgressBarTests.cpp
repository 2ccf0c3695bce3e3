/*
 * Checks that the bar reads its bound value at the moment it paints and hands it to its look
 * together with a rounded percentage. The recording look draws nothing; the test paints, writes
 * the value, paints again and compares what arrived last.
 */
#include "ui/QuietProgressBar.h"

#include <gtest/gtest.h>

namespace
{
// Notes what the bar hands to its look each time it paints.
class RecordingLook : public juce::LookAndFeel_V2
{
public:
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int, int, double value,
                         const juce::String& text) override
    {
        paintedValue = value;
        paintedText = text;
        ++paints;
    }

    // Outside the tested values, so a look that was never called can't match by chance.
    double paintedValue = -2.0;
    juce::String paintedText;
    int paints = 0;
};

struct ShownCase
{
    double value;
    const char* text;
};

class QuietProgressBarShows : public testing::TestWithParam<ShownCase>
{
protected:
    QuietProgressBarShows()
    {
        bar.setLookAndFeel(&look);
        bar.setSize(450, 24);
    }
    // The look is declared after the bar and so destroyed before it; the bar must let go of it
    // first.
    ~QuietProgressBarShows() override { bar.setLookAndFeel(nullptr); }

    void paintOnce()
    {
        juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
        juce::Graphics g(image);
        bar.paintEntireComponent(g, false);
    }

    double progress = 0.0;
    QuietProgressBar bar{progress};
    RecordingLook look;
};
} // namespace

// No timer copies the value any more, so a paint right after a write must already show it.
TEST_P(QuietProgressBarShows, TheBoundValueAsItIsWhenPaintedWithItsPercentage)
{
    const auto [value, text] = GetParam();
    // Gives the bar a chance to keep the old 0.0, which the second paint would then expose.
    paintOnce();
    progress = value;
    paintOnce();
    EXPECT_EQ(look.paints, 2);
    EXPECT_EQ(look.paintedValue, value);
    EXPECT_EQ(look.paintedText, juce::String(text));
}

// 0.004 is 0.4 percent and rounds down to "0%"; 0.995 is 99.5 percent and must give "100%", where
// cutting off the fraction would give "99%".
INSTANTIATE_TEST_SUITE_P(Values, QuietProgressBarShows,
                         testing::Values(ShownCase{0.0, "0%"}, ShownCase{0.004, "0%"},
                                         ShownCase{0.5, "50%"}, ShownCase{0.995, "100%"},
                                         ShownCase{1.0, "100%"}));
