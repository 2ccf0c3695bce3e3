#include "app/JUCEHelloWorldApplication.h"

void JUCEHelloWorldApplication::initialise(const juce::String&)
{
    mainWindow = std::make_unique<HelloWorldWindow>();
}

void JUCEHelloWorldApplication::shutdown()
{
    mainWindow.reset();
}
