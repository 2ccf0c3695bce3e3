#include "presentation/TabbedMessageBox.h"

#include <cmath>

namespace
{
// Where AlertWindow's look draws a message's text: beside the icon, within the box's outline.
constexpr int textLeftBesideIcon = 1 + 80;
// The margin that AlertWindow leaves right of a message.
constexpr int rightMargin = 40;
} // namespace

TabbedMessageBox::TabbedMessageBox(juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& messageText, const juce::String& buttonText)
    : juce::AlertWindow(title, {}, icon), font(getLookAndFeel().getAlertWindowMessageFont()),
      table(messageText, font, findColour(juce::AlertWindow::textColourId))
{
    addButton(buttonText, 0, juce::KeyPress(juce::KeyPress::escapeKey),
              juce::KeyPress(juce::KeyPress::returnKey));

    table.setInterceptsMouseClicks(false, false);
    table.setTitle(messageText);
    addAndMakeVisible(table);

    // The box takes its width from a custom component as if that stood at a tenth of the width
    // and filled eight tenths of it.
    const int left = icon == juce::MessageBoxIconType::NoIcon ? rightMargin : textLeftBesideIcon;
    const auto neededWidth = static_cast<float>(left + table.getWidth() + rightMargin);
    const int blankLine = static_cast<int>(std::ceil(font.getHeight()));
    room.setSize(static_cast<int>(std::ceil(neededWidth * 0.8f)), blankLine + table.getHeight());
    room.setInterceptsMouseClicks(false, false);
    room.addComponentListener(this);
    addCustomComponent(&room);
}

TabbedMessageBox::~TabbedMessageBox()
{
    room.removeComponentListener(this);
}

void TabbedMessageBox::componentMovedOrResized(juce::Component&, bool, bool)
{
    const int left = getAlertType() == juce::MessageBoxIconType::NoIcon
                         ? (getWidth() - table.getWidth()) / 2
                         : textLeftBesideIcon;
    table.setTopLeftPosition(left, room.getBottom() - table.getHeight());
}
