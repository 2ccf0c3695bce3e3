#pragma once

#include "platform/ResourceLocator.h"

// Resources in one directory: the bundle's Resources on macOS, a "Resources" folder beside the
// executable elsewhere. Names and extensions are matched exactly.
class ResourceDirectory : public ResourceLocator
{
public:
    explicit ResourceDirectory(juce::File directoryToUse) : directory(std::move(directoryToUse)) {}

    static juce::File applicationResourceDirectory();

    juce::File pathForResource(const juce::String& name, const juce::String& type) const override;

    const juce::File& getDirectory() const { return directory; }

private:
    juce::File directory;
};
