/*
 * Computes an MD5 digest piece by piece through Windows CNG. The constructor opens the hash,
 * update() feeds it, and finishAsHex() returns the digits and drops the context. A null context
 * stands for a digest that could not start, failed on a piece or is finished: update() then does
 * nothing and finishAsHex() returns an empty string.
 */
#include "firmware/Md5Digest.h"

#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <limits>

namespace
{
// NTSTATUS is signed: errors and warnings are negative, success and information are not.
bool succeeded(NTSTATUS status)
{
    return status >= 0;
}
} // namespace

// Windows' own MD5 (CNG), so that the program needs no cryptography library of its own.
struct Md5Digest::Context
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;

    Context()
    {
        if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0)))
            algorithm = nullptr;
        else if (!succeeded(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0)))
            hash = nullptr;
    }

    ~Context()
    {
        // The hash was created from the provider, so it is destroyed first.
        if (hash != nullptr)
            BCryptDestroyHash(hash);
        if (algorithm != nullptr)
            BCryptCloseAlgorithmProvider(algorithm, 0);
    }

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

Md5Digest::Md5Digest() : context(std::make_unique<Context>())
{
    // A digest that cannot start simply never matches.
    if (context->hash == nullptr)
        context.reset();
}

Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* data, size_t size)
{
    // BCryptHashData takes at most 4 GiB - 1 at a time.
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    // With a 64-bit size_t, 5 GiB go in as 4 GiB - 1 bytes and then 1 GiB + 1. A piece that fails
    // drops the context, which also ends this loop.
    while (context != nullptr && size > 0)
    {
        const auto piece =
            static_cast<ULONG>(std::min<size_t>(size, std::numeric_limits<ULONG>::max()));
        if (!succeeded(BCryptHashData(context->hash, bytes, piece, 0)))
            context.reset();
        bytes += piece;
        size -= piece;
    }
}

juce::String Md5Digest::finishAsHex()
{
    std::array<unsigned char, 16> digest{};
    if (context == nullptr || !succeeded(BCryptFinishHash(context->hash, digest.data(),
                                                          static_cast<ULONG>(digest.size()), 0)))
        return {};
    context.reset();
    // The group size of 0 puts no spaces between the bytes: 16 bytes give 32 digits.
    return juce::String::toHexString(digest.data(), static_cast<int>(digest.size()), 0);
}
