#pragma once

#include "firmware/FirmwareImages.h"
#include "platform/ResourceDirectory.h"

#include <juce_core/juce_core.h>
#if JUCE_WINDOWS
#include <windows.h>

#include <bcrypt.h>
#elif JUCE_WASM
#include <juce_cryptography/juce_cryptography.h>
#else
#include <openssl/evp.h>
#endif

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace testSupport
{
inline juce::File shippedImageDirectory()
{
    return juce::File(QTR_SOURCE_DIR).getChildFile("resources");
}

inline juce::File shippedImageFile(const FirmwareImage& image)
{
    return shippedImageDirectory().getChildFile(juce::String(image.name) + ".BIN");
}

inline juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Copies with the standard library: JUCE has no file copy in WebAssembly, where these tests run
// too.
inline void copyFile(const juce::File& from, const juce::File& to)
{
    std::filesystem::copy_file(from.getFullPathName().toStdString(),
                               to.getFullPathName().toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
}

inline void copyShippedImages(const juce::File& directory)
{
    for (const auto& image : firmwareImages)
        copyFile(shippedImageFile(image),
                 directory.getChildFile(juce::String(image.name) + ".BIN"));
}

// Flips the low bit of one byte in place.
inline void changeOneByte(const juce::File& file, juce::int64 offset)
{
    auto bytes = bytesOf(file);
    bytes[static_cast<int>(offset)] = static_cast<char>(bytes[static_cast<int>(offset)] ^ 0x01);
    juce::FileOutputStream out(file);
    out.setPosition(0);
    out.write(bytes.getData(), bytes.getSize());
}

// MD5 of a whole buffer in one call, independent of the piecewise hashing under test.
inline juce::String md5OfWhole(const void* data, size_t size)
{
#if JUCE_WINDOWS
    std::array<unsigned char, 16> digest{};
    BCRYPT_ALG_HANDLE md5 = nullptr;
    BCryptOpenAlgorithmProvider(&md5, BCRYPT_MD5_ALGORITHM, nullptr, 0);
    BCryptHash(md5, nullptr, 0, static_cast<PUCHAR>(const_cast<void*>(data)),
               static_cast<ULONG>(size), digest.data(), static_cast<ULONG>(digest.size()));
    BCryptCloseAlgorithmProvider(md5, 0);
    const auto length = static_cast<unsigned int>(digest.size());
#elif JUCE_WASM
    // In WebAssembly the engine hashes with JUCE's MD5 too: the shipped images' fixed digests are
    // the independent check there.
    std::array<unsigned char, 16> digest{};
    juce::MD5(data, size).getRawChecksumData().copyTo(digest.data(), 0, digest.size());
    const auto length = static_cast<unsigned int>(digest.size());
#else
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr);
#endif
    return juce::String::toHexString(digest.data(), static_cast<int>(length), 0);
}

inline juce::String md5OfWhole(const juce::MemoryBlock& block)
{
    return md5OfWhole(block.getData(), block.getSize());
}

// A resource directory that can be made to misbehave, and that remembers what was asked of it.
class ScriptedResources : public ResourceDirectory
{
public:
    using ResourceDirectory::ResourceDirectory;

    juce::File pathForResource(const juce::String& name, const juce::String& type) const override
    {
        lookedUp.push_back(name.toStdString());
        if (redirectEveryLookupTo != juce::File())
            return redirectEveryLookupTo;
        return ResourceDirectory::pathForResource(name, type);
    }

    bool readWholeFile(const juce::File& file, juce::MemoryBlock& data) const override
    {
        ++wholeReads;
        if (failWholeReadsOf == "*" || file.getFileNameWithoutExtension() == failWholeReadsOf)
            return false;
        return ResourceDirectory::readWholeFile(file, data);
    }

    // An image name, or "*" for every file.
    juce::String failWholeReadsOf;
    juce::File redirectEveryLookupTo;

    mutable std::vector<std::string> lookedUp;
    mutable int wholeReads = 0;
};
} // namespace testSupport
