#include "platform/ResourceDirectory.h"

juce::File ResourceDirectory::applicationResourceDirectory()
{
    // The system's own record of the running program (/proc/self/exe on Linux), not the name it
    // was started by: started from the PATH through /usr/bin/qtr4-updater, that name is a bare
    // "qtr4-updater" that would be looked for in the working directory.
    const auto executable = juce::File::getSpecialLocation(juce::File::hostApplicationPath);
#if JUCE_MAC
    // Contents/MacOS/<program> -> Contents/Resources
    return executable.getParentDirectory().getSiblingFile("Resources");
#else
    return executable.getSiblingFile("Resources");
#endif
}
