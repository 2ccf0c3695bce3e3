#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <stdexcept>

namespace testSupport
{
// The default look and feel while it lives, for tests without a screen, where no box's window can
// be made: it counts each of AlertWindow's boxes asked for and refuses to make it, so that a box
// that must never appear is seen when it is asked for.
class BoxRefusingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    struct Refused : std::runtime_error
    {
        Refused() : std::runtime_error("no box without a screen") {}
    };

    BoxRefusingLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(this); }
    ~BoxRefusingLookAndFeel() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    juce::AlertWindow* createAlertWindow(const juce::String&, const juce::String&,
                                         const juce::String&, const juce::String&,
                                         const juce::String&, juce::MessageBoxIconType, int,
                                         juce::Component*) override
    {
        ++asked;
        throw Refused();
    }

    int boxesAsked() const { return asked; }

    // Runs the message loop for `milliseconds`, through a refusal should one come out of it.
    void pumpFor(int milliseconds)
    {
        try
        {
            testSupport::pumpFor(milliseconds);
        }
        catch (const Refused&)
        {
        }
    }

private:
    std::atomic<int> asked{0};
};
} // namespace testSupport
