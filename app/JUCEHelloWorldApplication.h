#pragma once

#include "app/HelloWorldWindow.h"
#include "platform/QuitOnSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class JUCEHelloWorldApplication : public juce::JUCEApplication
{
public:
    JUCEHelloWorldApplication() = default;
    // A window on these seams instead of the shipping ones (the demo build).
    explicit JUCEHelloWorldApplication(const Seams& seamsToUse) : seams(seamsToUse) {}
    ~JUCEHelloWorldApplication() override = default;

    // Both are set in the build.
    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String&) override {}

private:
    std::optional<Seams> seams;
    std::unique_ptr<QuitOnSignals> quitOnSignals;
    std::unique_ptr<HelloWorldWindow> mainWindow;
};
