/*
 * Opens the main window when JUCE starts the application, on the stored seams if there are any,
 * and destroys it at shutdown.
 */
#include "app/JUCEHelloWorldApplication.h"

void JUCEHelloWorldApplication::initialise(const juce::String&)
{
    systemHooks = ProcessStart::whileRunning();
    mainWindow =
        seams ? std::make_unique<HelloWorldWindow>(*seams) : std::make_unique<HelloWorldWindow>();
}

void JUCEHelloWorldApplication::shutdown()
{
    systemHooks.reset();
    mainWindow.reset();
}
