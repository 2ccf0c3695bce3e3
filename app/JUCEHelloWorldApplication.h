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

    const juce::String getApplicationName() override { return "TESKA Firmware Updater"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String&) override {}

private:
    std::optional<Seams> seams;
    std::unique_ptr<QuitOnSignals> quitOnSignals;
    std::unique_ptr<HelloWorldWindow> mainWindow;
};
