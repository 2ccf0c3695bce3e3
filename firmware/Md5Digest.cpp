#include "firmware/Md5Digest.h"

#include <openssl/evp.h>

#include <array>

void Md5Digest::ContextDeleter::operator()(evp_md_ctx_st* toFree) const
{
    EVP_MD_CTX_free(toFree);
}

Md5Digest::Md5Digest() : context(EVP_MD_CTX_new())
{
    // Only allocation can fail here; a digest that cannot start simply never matches.
    if (context != nullptr && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        context.reset();
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* data, size_t size)
{
    if (context != nullptr && EVP_DigestUpdate(context.get(), data, size) != 1)
        context.reset();
}

juce::String Md5Digest::finishAsHex()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    if (context == nullptr || EVP_DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1)
        return {};
    context.reset();
    return juce::String::toHexString(digest.data(), static_cast<int>(digestLength), 0);
}
