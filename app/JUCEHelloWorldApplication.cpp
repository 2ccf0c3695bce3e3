#include "app/JUCEHelloWorldApplication.h"

void JUCEHelloWorldApplication::initialise(const juce::String&)
{
    quitOnSignals = std::make_unique<QuitOnSignals>();
    mainWindow =
        seams ? std::make_unique<HelloWorldWindow>(*seams) : std::make_unique<HelloWorldWindow>();
}

void JUCEHelloWorldApplication::shutdown()
{
    quitOnSignals.reset();
    mainWindow.reset();
}
