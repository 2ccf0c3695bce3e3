#pragma once

#include "platform/ResourceLocator.h"

// Resources in one directory: the bundle's Resources on macOS, a "Resources" folder beside the
// executable elsewhere. Names and extensions are matched as the file system matches them: exactly
// on Linux, ignoring case on Windows.
class ResourceDirectory : public ResourceLocator
{
public:
    explicit ResourceDirectory(juce::File directoryToUse) : directory(std::move(directoryToUse)) {}

    static juce::File applicationResourceDirectory();

    juce::File pathForResource(const juce::String& name, const juce::String& type) const override;

private:
    juce::File directory;
};
