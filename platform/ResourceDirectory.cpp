#include "platform/ResourceDirectory.h"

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
