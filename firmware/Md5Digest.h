#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// An MD5 digest fed in pieces; finish() may be called once. The digest itself comes from the
// system's or a maintained library's implementation, chosen by the build: OpenSSL where it is
// available, Windows' own (BCrypt) on Windows.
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
