#include "firmware/Md5Digest.h"

#include <juce_cryptography/juce_cryptography.h>

// JUCE's MD5 takes the whole data at once: the pieces are gathered and hashed at the end. In the
// page the image is in memory already, fetched whole, so this costs one more copy of it for the
// moment of the check.
struct Md5Digest::Context
{
    juce::MemoryBlock data;
};

Md5Digest::Md5Digest() : context(std::make_unique<Context>()) {}

Md5Digest::~Md5Digest() = default;

void Md5Digest::update(const void* data, size_t size)
{
    if (context != nullptr)
        context->data.append(data, size);
}

juce::String Md5Digest::finishAsHex()
{
    if (context == nullptr)
        return {};
    const juce::MD5 digest(context->data);
    context.reset();
    return digest.toHexString();
}
