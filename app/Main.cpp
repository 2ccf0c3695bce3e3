/*
 * Gives JUCE a factory for the application object, then hands over to its loop.
 */
#include "app/JUCEHelloWorldApplication.h"
#include "app/RunApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new JUCEHelloWorldApplication();
}

int main(int argc, char* argv[])
{
    ProcessStart::beforeThreads();
    // Must be set before the loop starts, since JUCE creates the application through it.
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return runJuceApplication(argc, argv);
}
