#include "device/LinkProtocol.h"
#include "ui/MainComponent.h"

#include <algorithm>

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
        if (!shouldExit() && writeChunk(address, data) == ExchangeOutcome::failed)
            return lastResult;

        if (!shouldExit())
            showWriteProgress();
    } while (static_cast<unsigned int>(chunkOffset) < dataSize);
    return lastResult;
}

// The bar reads `progress` on the message thread, so it is written under the same lock as the
// counter beside it; the bar repaints only when asked, so it is asked here.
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
    progressBar->repaint();
}

MainComponent::ExchangeOutcome MainComponent::writeChunk(unsigned int address, unsigned char* data)
{
    const auto offset = static_cast<unsigned int>(chunkOffset);
    const auto outcome = sendWithAttempts(
        [&] { return createCodePacketMessage(address + offset, chunkSize, data + offset); },
        LinkProtocol::codePacketPollLimit, "Time out error(4)");
    if (outcome == ExchangeOutcome::accepted)
    {
        chunkOffset += chunkSize;
        doneBytes += chunkSize;
    }
    return outcome;
}
