/*
 * Computes MD5 through OpenSSL's EVP interface. A null `context` means failed or finished:
 * update() then does nothing and finishAsHex() returns an empty string.
 */
#include "firmware/Md5Digest.h"

#include <openssl/evp.h>

#include <array>

struct Md5Digest::Context
{
    struct Deleter
    {
        void operator()(EVP_MD_CTX* toFree) const { EVP_MD_CTX_free(toFree); }
    };
    std::unique_ptr<EVP_MD_CTX, Deleter> evp{EVP_MD_CTX_new()};
};

Md5Digest::Md5Digest() : context(std::make_unique<Context>())
{
    // Only allocation can fail here; a digest that cannot start simply never matches.
    if (context->evp == nullptr || EVP_DigestInit_ex(context->evp.get(), EVP_md5(), nullptr) != 1)
        context.reset();
}

// Defaulted here because unique_ptr needs the complete Context to delete it.
Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* data, size_t size)
{
    if (context != nullptr && EVP_DigestUpdate(context->evp.get(), data, size) != 1)
        context.reset();
}

juce::String Md5Digest::finishAsHex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (context == nullptr ||
        EVP_DigestFinal_ex(context->evp.get(), digest.data(), &digestLength) != 1)
        return {};
    context.reset();
    // Group size 0 leaves out separators, so the 16 digest bytes become 32 characters.
    return juce::String::toHexString(digest.data(), static_cast<int>(digestLength), 0);
}
