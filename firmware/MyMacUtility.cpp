#include "firmware/MyMacUtility.h"

#include "firmware/Md5Digest.h"

#include <optional>
#include <vector>

namespace
{
bool isFound(const juce::File& file)
{
    return file != juce::File();
}

// The MD5 of the file's bytes from 0 up to the length measured when it was opened, or nothing
// when the file cannot be opened or yields fewer bytes than that.
std::optional<juce::String> md5OfFileInPieces(const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return std::nullopt;

    const juce::int64 length = stream.getTotalLength();
    std::vector<char> piece(
        static_cast<size_t>(juce::jlimit<juce::int64>(0, MyMacUtility::digestPieceSize, length)));
    Md5Digest digest;
    juce::int64 offset = 0;
    while (offset < length)
    {
        const auto wanted = static_cast<int>(
            juce::jmin<juce::int64>(length - offset, MyMacUtility::digestPieceSize));
        const int obtained = stream.read(piece.data(), wanted);
        // A file that shrank under us would otherwise keep the loop waiting for bytes forever.
        if (obtained <= 0)
            return std::nullopt;
        digest.update(piece.data(), static_cast<size_t>(obtained));
        offset += obtained;
        stream.setPosition(offset);
    }
    return digest.finishAsHex();
}
} // namespace

int MyMacUtility::loadBinaryData(const ResourceLocator& resources, const juce::String& name,
                                 const juce::String& expectedDigest, juce::MemoryBlock& block)
{
    const auto file = resources.pathForResource(name, imageExtension);
    if (!isFound(file))
        return notFound;

    // The digest is checked on the file as it lies on disk before a byte of it is kept.
    if (!checkBinaryMD5(resources, name, expectedDigest))
        return digestMismatch;

    juce::MemoryBlock content;
    if (!resources.readWholeFile(file, content))
        return readFailed;

    block.swapWith(content);
    return loaded;
}

bool MyMacUtility::checkBinaryMD5(const ResourceLocator& resources, const juce::String& name,
                                  const juce::String& expectedDigest)
{
    const auto file = resources.pathForResource(name, imageExtension);
    if (!isFound(file))
        return false;

    const auto digest = md5OfFileInPieces(file);
    return digest.has_value() && *digest == expectedDigest;
}
