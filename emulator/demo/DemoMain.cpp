#include "app/JUCEHelloWorldApplication.h"
#include "emulator/demo/DemoSeams.h"

// The updater with an emulated QTR-4 at the top of both device lists.
juce::JUCEApplicationBase* createDemoApplication()
{
    return new JUCEHelloWorldApplication(demoSeams());
}

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createDemoApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
