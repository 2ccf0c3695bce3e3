#include "platform/ResourceDirectory.h"

juce::File ResourceDirectory::applicationResourceDirectory()
{
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
#if JUCE_MAC
    // Contents/MacOS/<program> -> Contents/Resources
    return executable.getParentDirectory().getSiblingFile("Resources");
#else
    return executable.getSiblingFile("Resources");
#endif
}

juce::File ResourceDirectory::pathForResource(const juce::String& name,
                                              const juce::String& type) const
{
    // The name comes from our own image table; refusing separators keeps the lookup inside the
    // directory whatever a caller passes.
    if (name.isEmpty() || name.containsAnyOf("/\\") || type.containsAnyOf("/\\"))
        return {};
    const auto candidate = directory.getChildFile(name + "." + type);
    return candidate.existsAsFile() ? candidate : juce::File();
}
