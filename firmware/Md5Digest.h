#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// An MD5 digest fed in pieces; finishAsHex() may be called once. The digest itself comes from a
// maintained implementation, chosen by the build for the target system: OpenSSL's on Linux,
// Windows' own (BCrypt) on Windows.
class Md5Digest
{
public:
    Md5Digest();
    ~Md5Digest();

    void update(const void* data, size_t size);

    // The digest as 32 lowercase hexadecimal characters, no separators; empty when the digest
    // could not be computed (which never matches an expected digest).
    juce::String finishAsHex();

private:
    struct Context;
    std::unique_ptr<Context> context;

    JUCE_DECLARE_NON_COPYABLE(Md5Digest)
};
