#pragma once

#include <juce_events/juce_events.h>

// Hands control to JUCE's application loop with the program's arguments.
inline int runJuceApplication([[maybe_unused]] int argc, [[maybe_unused]] char* argv[])
{
#if JUCE_WINDOWS
    // On Windows JUCE reads the command line from the system itself.
    return juce::JUCEApplicationBase::main();
#else
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
#endif
}
