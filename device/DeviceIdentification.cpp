#include "device/DeviceLink.h"
#include "device/LinkNoticeTexts.h"
#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"

int DeviceLink::checkID()
{
    if (!sendAndWaitReply(exd_id, static_cast<int>(sizeof(exd_id)), LinkProtocol::replyPollLimit))
    {
        showError(NoticeText::identificationTimeOut, NoticeKind::timeOut);
        return -1;
    }
    if (replyStatus.load(std::memory_order_acquire) == 0)
        return 0;
    // Torn down while waiting: the caller sees the stop itself and ends quietly.
    if (shouldExit())
        return 0;

    showError(NoticeText::wrongDevice, NoticeKind::wrongDevice);
    return -1;
}
