#pragma once

#include "platform/ResourceDirectory.h"

namespace testSupport
{
// A fresh, empty resource directory that is removed with the object.
class TempResourceDirectory
{
public:
    TempResourceDirectory()
        : directory(juce::File::createTempFile("qtr4-resources")), locator(directory)
    {
        directory.createDirectory();
    }
    ~TempResourceDirectory() { directory.deleteRecursively(); }

    const juce::File& path() const { return directory; }
    ResourceDirectory& resources() { return locator; }

private:
    juce::File directory;
    ResourceDirectory locator;
};
} // namespace testSupport
