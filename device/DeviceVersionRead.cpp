#include "device/DeviceFirmData.h"
#include "device/LinkBuffers.h"
#include "device/SysExBodyTemplates.h"
#include "ui/MainComponent.h"

#include <algorithm>

namespace
{
constexpr int versionReadPollLimit = 30000;
constexpr int versionReadAttempts = 7;
constexpr unsigned int versionTagLength = 4;
constexpr unsigned int versionTagDistanceFromEnd = 32;

int32_t resultOfRefusedReply(int32_t status)
{
    return status == 255 ? 1 : 100;
}
} // namespace

int MainComponent::getDeviceVersion(int region, unsigned char* tag)
{
    fs_wp = 0;

    RomRegionSpan span;
    if (!findRomRegion(region, span))
        return -1;

    createDirectReadMessage(span.address + span.size - versionTagDistanceFromEnd, versionTagLength);

    for (int attempt = 1; attempt <= versionReadAttempts && !shouldExit(); ++attempt)
    {
        const bool lastAttempt = attempt == versionReadAttempts;
        if (!sendAndWaitReply(sendBuffer.get(), directReadBodyLength, versionReadPollLimit))
        {
            if (lastAttempt)
            {
                showError("Time out error(3)");
                return -1;
            }
            continue;
        }

        const int32_t status = replyStatus.load(std::memory_order_acquire);
        if (status == 0)
        {
            lastResult = 0;
            break;
        }
        lastResult = resultOfRefusedReply(status);
        if (lastAttempt)
        {
            showError("Transfer error occurred.");
            return -1;
        }
    }

    // Also reached when the stop cut the read short: the caller tests the stop itself.
    std::copy_n(fs_data, versionTagLength, tag);
    tag[versionTagLength] = 0;
    return 0;
}
