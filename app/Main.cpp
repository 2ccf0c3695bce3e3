#include "app/JUCEHelloWorldApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new JUCEHelloWorldApplication();
}

int main(int argc, char* argv[])
{
    QuitOnSignals::blockQuitSignals();
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
