#include "app/JUCEHelloWorldApplication.h"

void JUCEHelloWorldApplication::initialise(const juce::String&)
{
    mainWindow =
        seams ? std::make_unique<HelloWorldWindow>(*seams) : std::make_unique<HelloWorldWindow>();
}

void JUCEHelloWorldApplication::shutdown()
{
    mainWindow.reset();
}
