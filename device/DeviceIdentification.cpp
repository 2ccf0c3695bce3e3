#include "device/DeviceLink.h"
#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"

int DeviceLink::checkID()
{
    if (!sendAndWaitReply(exd_id, static_cast<int>(sizeof(exd_id)), LinkProtocol::replyPollLimit))
    {
        showError("Time out error(1)", NoticeKind::timeOut);
        listener.controlsReleased(ControlsBack::exitOnly);
        return -1;
    }
    if (replyStatus.load(std::memory_order_acquire) == 0)
        return 0;
    // Torn down while waiting: the caller sees the stop itself and ends quietly.
    if (shouldExit())
        return 0;

    showError("Illegal device connected.", NoticeKind::wrongDevice);
    listener.controlsReleased(ControlsBack::exitOnly);
    return -1;
}
