#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "ui/MainComponent.h"

int MainComponent::checkID()
{
    if (!sendAndWaitReply(exd_id, static_cast<int>(sizeof(exd_id)), LinkProtocol::replyPollLimit))
    {
        showError("Time out error(1)");
        setExitButtonStatus(1);
        return -1;
    }
    if (replyStatus.load(std::memory_order_acquire) == 0)
        return 0;
    // Torn down while waiting: the caller sees the stop itself and ends quietly.
    if (shouldExit())
        return 0;

    showError("Illegal device connected.");
    setExitButtonStatus(1);
    return -1;
}
