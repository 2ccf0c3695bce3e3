#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

struct evp_md_ctx_st;

// An MD5 digest fed in pieces; finish() may be called once.
class Md5Digest
{
public:
    Md5Digest();
    ~Md5Digest();

    void update(const void* data, size_t size);

    // The digest as 32 lowercase hexadecimal characters, no separators.
    juce::String finishAsHex();

private:
    struct ContextDeleter
    {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context;

    JUCE_DECLARE_NON_COPYABLE(Md5Digest)
};
