#pragma once

#include "platform/ResourceDirectory.h"

#include <filesystem>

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
    // The standard library's removal: JUCE has no directory listing in WebAssembly, where these
    // tests run too.
    ~TempResourceDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory.getFullPathName().toStdString(), ignored);
    }

    const juce::File& path() const { return directory; }
    ResourceDirectory& resources() { return locator; }

private:
    juce::File directory;
    ResourceDirectory locator;
};
} // namespace testSupport
