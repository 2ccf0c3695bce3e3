#pragma once

#include "presentation/TabbedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A message box like AlertWindow::showMessageBox's, whose message stands in columns at its tabs
// (see TabbedText): the same icon, title, one button and keys; only the message is drawn by a
// component of its own, where the box would draw its text.
class TabbedMessageBox : public juce::AlertWindow, private juce::ComponentListener
{
public:
    TabbedMessageBox(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& messageText, const juce::String& buttonText);
    ~TabbedMessageBox() override;

    const TabbedText& message() const { return table; }

private:
    void componentMovedOrResized(juce::Component& moved, bool wasMoved, bool wasResized) override;

    juce::Font font;
    TabbedText table;
    // The room that AlertWindow's layout keeps for the message, which it places under the icon;
    // the message itself is placed beside the icon, where a box's text starts.
    juce::Component room;
};
