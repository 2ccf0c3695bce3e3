#include "ui/MainComponent.h"

namespace
{
constexpr unsigned int tailSize = 4096;
constexpr int attemptsPerPass = 7;
} // namespace

int MainComponent::update_RomErase(unsigned int address, unsigned int size)
{
    // The tail first: it holds the version tag, so an interrupted erase never leaves a region
    // that still claims its old version.
    if (size > tailSize && erasePass(address + size - tailSize, tailSize) != 0)
        return lastResult;
    erasePass(address, size);
    return lastResult;
}

int MainComponent::erasePass(unsigned int address, unsigned int size)
{
    createRomEraseMessage(address, size);
    for (int attempt = 1; attempt <= attemptsPerPass; ++attempt)
    {
        if (shouldExit())
            return 0;
        if (!sendAndWaitReply(sendBuffer.get(), 14, 30000))
        {
            if (attempt == attemptsPerPass)
            {
                showError("Time out error(3)");
                return -1;
            }
            continue;
        }
        const int status = replyStatus.load(std::memory_order_acquire);
        if (status == 0)
        {
            lastResult = 0;
            return 0;
        }
        lastResult = status == 255 ? 1 : 100;
        if (attempt == attemptsPerPass)
        {
            showError("Transfer error occurred.");
            return -1;
        }
    }
    return 0;
}
