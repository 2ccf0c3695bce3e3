/*
 * Pins down the look of a newly built panel: where the controls sit, what the buttons say, their
 * colours, the alignment of the labels and the painted background. Each test builds its panel
 * through the fixture and reads it through the getters, without starting an update.
 */
#include "support/PanelFixture.h"

using namespace testSupport;

class LayoutTest : public PanelFixture
{
};

TEST_F(LayoutTest, EveryControlSitsWhereTheTableSays)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    auto& panel = makePanel();

    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 500, 210));
    // Each row gives x, y, width and height within the parent. Right edges line up: the device
    // boxes end at 120 + 356 = 476 and the rescan button at 356 + 120 = 476, while the byte count
    // and the progress bar both end at 480.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        {panel.getInputDeviceBox(), {120, 15, 356, 24}},
        {panel.getOutputDeviceBox(), {120, 45, 356, 24}},
        {panel.getRescanButton(), {356, 75, 120, 24}},
        {panel.getStepLabel(), {30, 103, 100, 24}},
        {panel.getByteCountLabel(), {380, 103, 100, 24}},
        {panel.getProgressBar(), {30, 130, 450, 24}},
        {panel.getVersionCheckButton(), {30, 170, 100, 24}},
        {panel.getExecuteButton(), {365, 170, 50, 24}},
        {panel.getExitButton(), {425, 170, 50, 24}},
    };
    // The control's name is added to a failure because the loop shares one line for all rows.
    for (const auto& [control, bounds] : expected)
        EXPECT_EQ(control->getBounds(), bounds) << control->getName();
}

TEST_F(LayoutTest, ButtonsCarryTheirTextsAndColours)
{
    auto& panel = makePanel();
    EXPECT_EQ(panel.getExecuteButton()->getButtonText(), "Execute");
    EXPECT_EQ(panel.getExitButton()->getButtonText(), "Exit");
    EXPECT_EQ(panel.getRescanButton()->getButtonText(), "Rescan Device");
    EXPECT_EQ(panel.getVersionCheckButton()->getButtonText(), "Version Check");
    for (auto* button : {panel.getExecuteButton(), panel.getExitButton(), panel.getRescanButton(),
                         panel.getVersionCheckButton()})
        EXPECT_EQ(button->findColour(juce::TextButton::buttonColourId), juce::Colours::grey);
    EXPECT_EQ(panel.getInputDeviceBox()->findColour(juce::ComboBox::buttonColourId),
              juce::Colours::grey);
    EXPECT_EQ(panel.getByteCountLabel()->getJustificationType(),
              juce::Justification(juce::Justification::centredRight));
    EXPECT_EQ(panel.getStepLabel()->getJustificationType(),
              juce::Justification(juce::Justification::centredLeft));
    // Both labels must be empty as long as no update has run.
    EXPECT_TRUE(panel.getStepLabel()->getText().isEmpty());
    EXPECT_TRUE(panel.getByteCountLabel()->getText().isEmpty());
}

TEST_F(LayoutTest, PanelPaintsLightGrey)
{
    auto& panel = makePanel();
    // The snapshot is drawn into an image, so no window has to be shown. Both sampled points lie
    // clear of the controls: (5, 5) is above and left of them, and y = 200 is below the bottom
    // row, which ends at 170 + 24 = 194.
    const auto image = panel.createComponentSnapshot({0, 0, 500, 210});
    EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), juce::Colours::lightgrey.getARGB());
    EXPECT_EQ(image.getPixelAt(250, 200).getARGB(), juce::Colours::lightgrey.getARGB());
}
