#pragma once

#include <juce_core/juce_core.h>

// Finds and reads the application's resource files (the firmware images).
class ResourceLocator
{
public:
    virtual ~ResourceLocator() = default;

    // The file `name`.`type` in the resource directory, or a default File when there is none.
    virtual juce::File pathForResource(const juce::String& name,
                                       const juce::String& type) const = 0;

    // Reads the whole file; false when it cannot be read.
    virtual bool readWholeFile(const juce::File& file, juce::MemoryBlock& data) const
    {
        return file.loadFileAsData(data);
    }
};
