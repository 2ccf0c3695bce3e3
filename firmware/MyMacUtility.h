#pragma once

#include "platform/ResourceLocator.h"

// Finding, verifying and reading the firmware image files. Stateless: the resource directory
// is whatever locator the caller passes.
class MyMacUtility
{
public:
    MyMacUtility() = delete;

    // Results of loadBinaryData.
    enum LoadResult : int
    {
        loaded = 0,
        notFound = 1,
        readFailed = 2,
        digestMismatch = 3,
    };

    // The extension every image file carries.
    static constexpr const char* imageExtension = "BIN";

    // The digest is computed in pieces of this size, so a large file never sits in memory
    // while it is still unverified.
    static constexpr int digestPieceSize = 0x80000;

    // Locates `name`.BIN, checks its digest, then reads it whole into `block`. `block` is left
    // as it was unless the result is `loaded`.
    static int loadBinaryData(const ResourceLocator& resources, const juce::String& name,
                              const juce::String& expectedDigest, juce::MemoryBlock& block);

    // True when the MD5 of `name`.BIN, in lowercase hexadecimal, equals `expectedDigest`
    // exactly. A file that cannot be opened, or that ends before its measured length, fails.
    static bool checkBinaryMD5(const ResourceLocator& resources, const juce::String& name,
                               const juce::String& expectedDigest);
};
