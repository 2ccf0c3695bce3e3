#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "ui/MainComponent.h"

void MainComponent::run()
{
    updateDevice();
    setExitButtonStatus(1);
}

void MainComponent::updateDevice()
{
    if (!shouldExit() && checkID() < 0)
        return;
    if (!shouldExit() && createRomProcessList() < 0)
        return;
    if (processList.isEmpty())
    {
        showInfo("Latest Version", "No need to update.");
        return;
    }

    writeUpdateCommand(LinkProtocol::beginUpdateCommand);
    if (!shouldExit())
    {
        if (!sendAndWaitReply(sendBuffer.get(), updateCommandBodyLength,
                              LinkProtocol::replyPollLimit))
        {
            showError("Time out error(2)");
            return;
        }
        const int status = replyStatus.load(std::memory_order_acquire);
        if (status == LinkProtocol::notInVersionUpModeStatus)
        {
            lastResult = 2;
            if (!shouldExit())
            {
                showError("Please set the Version-up mode.");
                return;
            }
        }
        else if (status != 0)
        {
            lastResult = LinkProtocol::resultOfRefusal(status);
            if (!shouldExit())
            {
                showError("Transfer error occurred.");
                return;
            }
        }
        else
        {
            lastResult = 0;
        }
    }

    // The device needs a moment after entering its update before the first erase.
    if (!shouldExit())
        seams.sleeper.sleep(100);

    if (romProcedure() != 0)
        return;

    writeUpdateCommand(LinkProtocol::endUpdateCommand);
    if (shouldExit())
        return;
    if (!sendAndWaitReply(sendBuffer.get(), updateCommandBodyLength, LinkProtocol::replyPollLimit))
    {
        showError("Time out error(5)");
        return;
    }
    const int status = replyStatus.load(std::memory_order_acquire);
    if (status != 0)
    {
        lastResult = status == LinkProtocol::notInVersionUpModeStatus
                         ? 2
                         : LinkProtocol::resultOfRefusal(status);
        showError("Transfer error occurred.");
        return;
    }
    lastResult = 0;
    showInfo(juce::String(), "Firmware update completed!");
}

int MainComponent::romProcedure()
{
    for (int i = 0; i < processList.size(); ++i)
    {
        const auto step = processList[i];
        setLabelText(*stepLabel, juce::String(i + 1) + "/" + juce::String(processList.size()) +
                                     " " + (step.type == 0 ? "Erasing..." : "Writing..."));
        int result = 0;
        if (step.type == 0)
            result = update_RomErase(step.address, step.size);
        else if (step.type == 1)
            result = update_RomWrite(step.address, 0, const_cast<unsigned char*>(step.data),
                                     step.dataSize);
        if (result != 0)
            return -1;
    }
    setLabelText(*stepLabel, "Complete!");
    return 0;
}
