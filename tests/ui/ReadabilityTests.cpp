#include "support/PanelFixture.h"

#include <cmath>

using namespace testSupport;

// The panel read as a person reads it: rendered, then each text checked against the space the
// look gives it and against the colour behind it.
namespace
{
// The area LookAndFeel_V2::drawButtonText, which LookAndFeel_V4 keeps, gives a button's text.
juce::Rectangle<int> buttonTextArea(const juce::TextButton& button, const juce::Font& font)
{
    const int yIndent = std::min(4, button.proportionOfHeight(0.3f));
    const int cornerSize = std::min(button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int leftIndent =
        std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent =
        std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return {leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent,
            button.getHeight() - yIndent * 2};
}

// What the framework draws for `text` in `area`: it squeezes, wraps or cuts ("Exec...") a text
// that is wider than the area.
juce::String laidOutText(const juce::String& text, const juce::Font& font,
                         juce::Rectangle<int> area, int maximumLines)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, text, static_cast<float>(area.getX()),
                         static_cast<float>(area.getY()), static_cast<float>(area.getWidth()),
                         static_cast<float>(area.getHeight()), juce::Justification::centred,
                         maximumLines);
    juce::String drawn;
    for (const auto& glyph : glyphs)
        drawn += juce::String::charToString(glyph.getCharacter());
    return drawn;
}

// Whole means at the font's own width, on one line: nothing squeezed, wrapped or cut.
testing::AssertionResult fitsWhole(const juce::String& text, const juce::Font& font,
                                   juce::Rectangle<int> area, int maximumLines)
{
    const float width = font.getStringWidthFloat(text);
    if (width <= static_cast<float>(area.getWidth()))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << '"' << text << "\" needs " << width << " px at a font of " << font.getHeight()
           << " px, has " << area.getWidth() << " px; drawn as \""
           << laidOutText(text, font, area, maximumLines) << '"';
}

double relativeLuminance(juce::Colour colour)
{
    const auto linear = [](juce::uint8 channel)
    {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.getRed()) + 0.7152 * linear(colour.getGreen()) +
           0.0722 * linear(colour.getBlue());
}

double contrastRatio(juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as rendered: its strongest pixel against the panel. A text drawn in
// the panel's own colour, or not drawn at all, scores 1.
double renderedContrast(const juce::Image& shot, juce::Rectangle<int> area, juce::Colour panel)
{
    double best = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max(best, contrastRatio(shot.getPixelAt(x, y), panel));
    return best;
}

juce::Image renderAndKeep(MainComponent& panel, const juce::String& name)
{
    auto shot = panel.createComponentSnapshot(panel.getLocalBounds());
    const auto file = juce::File(QTR_BINARY_DIR).getChildFile("screenshots").getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(shot, out);
    return shot;
}

constexpr double legibleContrast = 4.5;
} // namespace

class ReadabilityTest : public PanelFixture
{
};

TEST_F(ReadabilityTest, EveryButtonTextFitsItsButtonWhole)
{
    ports.addInput("Made-up In");
    ports.addOutput("Made-up Out", {});
    auto& panel = makePanel();

    for (auto* button : {panel.getExecuteButton(), panel.getExitButton(), panel.getRescanButton(),
                         panel.getVersionCheckButton()})
    {
        const auto font = button->getLookAndFeel().getTextButtonFont(*button, button->getHeight());
        EXPECT_TRUE(fitsWhole(button->getButtonText(), font, buttonTextArea(*button, font), 2));
    }
}

TEST_F(ReadabilityTest, CaptionsAndHintStandOutFromThePanel)
{
    auto& panel = makePanel(); // no devices: the hint is shown too
    const auto shot = renderAndKeep(panel, "panel-no-devices.png");
    const auto panelColour = shot.getPixelAt(5, 5);

    int texts = 0;
    for (auto* child : panel.getChildren())
    {
        auto* label = dynamic_cast<juce::Label*>(child);
        const bool caption = label != nullptr && label->getAttachedComponent() != nullptr;
        if (!caption && label != panel.getNoDeviceHint())
            continue;
        ++texts;
        ASSERT_TRUE(label->isVisible()) << label->getText();
        EXPECT_GE(renderedContrast(shot, label->getBounds(), panelColour), legibleContrast)
            << label->getText();
        const auto area = label->getBorderSize().subtractedFrom(label->getLocalBounds());
        EXPECT_TRUE(fitsWhole(label->getText(), label->getFont(), area, 1));
    }
    EXPECT_EQ(texts, 3); // "Input Device:", "Output Device:" and the hint
}
