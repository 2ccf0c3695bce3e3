#include "ui/MainComponent.h"

#include <algorithm>

namespace
{
constexpr int attemptsPerChunk = 7;
constexpr int packetPollLimit = 1000;
} // namespace

int MainComponent::update_RomWrite(unsigned int address, unsigned int, unsigned char* data,
                                   unsigned int dataSize)
{
    chunkOffset = 0;
    do
    {
        if (shouldExit())
            return lastResult;
        chunkSize = static_cast<int32_t>(std::min(dataSize - static_cast<unsigned int>(chunkOffset),
                                                  static_cast<unsigned int>(packetSize)));
        if (!shouldExit() && writeChunk(address, data) == ChunkOutcome::failed)
            return lastResult;

        if (!shouldExit())
            showWriteProgress();
    } while (static_cast<unsigned int>(chunkOffset) < dataSize);
    return lastResult;
}

// The bar reads `progress` on the message thread, so it is written under the same lock as the
// counter beside it.
void MainComponent::showWriteProgress()
{
    const juce::MessageManagerLock lock(this);
    if (!lock.lockWasGained())
        return;
    // With nothing to write at all, the one accepted empty packet completes the update.
    progress =
        totalBytes > 0 ? static_cast<double>(doneBytes) / static_cast<double>(totalBytes) : 1.0;
    byteCountLabel->setText(juce::String(doneBytes) + "/" + juce::String(totalBytes),
                            juce::dontSendNotification);
}

MainComponent::ChunkOutcome MainComponent::writeChunk(unsigned int address, unsigned char* data)
{
    for (int attempt = 1; attempt <= attemptsPerChunk; ++attempt)
    {
        const auto offset = static_cast<unsigned int>(chunkOffset);
        const int length = createCodePacketMessage(address + offset, chunkSize, data + offset);
        if (length < 0)
        {
            // Cannot happen with the device's packet and buffer sizes; counted like a refusal so
            // that it can never loop for ever.
            replyStatus = 1;
            lastResult = 100;
        }
        else if (!sendAndWaitReply(sendBuffer.get(), length, packetPollLimit))
        {
            if (attempt == attemptsPerChunk)
            {
                showError("Time out error(4)");
                return ChunkOutcome::failed;
            }
            if (shouldExit())
                return ChunkOutcome::stopped;
            continue;
        }
        else if (const int status = replyStatus.load(std::memory_order_acquire); status == 0)
        {
            chunkOffset += chunkSize;
            doneBytes += chunkSize;
            lastResult = 0;
            return ChunkOutcome::accepted;
        }
        else
        {
            lastResult = status == 255 ? 1 : 100;
        }

        if (shouldExit())
            return ChunkOutcome::stopped;
        if (attempt == attemptsPerChunk)
        {
            showError("Transfer error occurred.");
            return ChunkOutcome::failed;
        }
    }
    return ChunkOutcome::failed;
}
