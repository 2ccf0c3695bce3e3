#include "device/DeviceFirmData.h"
#include "device/DeviceLink.h"
#include "device/LinkBuffers.h"
#include "device/LinkNoticeTexts.h"
#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"

#include <algorithm>

int DeviceLink::getDeviceVersion(int region, unsigned char* tag)
{
    fs_wp = 0;

    RomRegionSpan span;
    if (!findRomRegion(region, span))
        return -1;

    const auto tagAddress =
        span.address + span.size - static_cast<uint32_t>(VersionTag::distanceFromEnd);
    const auto outcome = sendWithAttempts(
        [&]
        {
            createDirectReadMessage(tagAddress, VersionTag::length);
            return directReadBodyLength;
        },
        LinkProtocol::replyPollLimit, NoticeText::readOrEraseTimeOut, LastPollAcceptance::tooLate);
    if (outcome == ExchangeOutcome::failed)
        return -1;

    // Also reached when the stop cut the read short: the caller tests the stop itself.
    std::copy_n(fs_data, VersionTag::length, tag);
    tag[VersionTag::length] = 0;
    return 0;
}
