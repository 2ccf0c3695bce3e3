#include "device/DeviceLink.h"
#include "device/LinkBuffers.h"
#include "device/LinkProtocol.h"

// The device's replies carry no sequence number, so a reply that comes after its request's poll
// limit would be taken for the answer to whatever is sent next. Two rules keep every reply with
// the request it answers:
// - The attempts of one request carry the same frame: a reply to any of them answers it, and an
//   acceptance of any of them means the device carried it out.
// - A new request goes out only once every reply the device may still owe has come, or the input
//   has been quiet for the last request's own poll limit; what came in between is dropped.

void DeviceLink::startRequestUnlessResent(int pollLimit)
{
    if (resendingRequest)
        return;
    if (owedReplies() > 0)
        dropLateReplies();
    forgiveOwedReplies();
    acceptancesBeforeRequest = tally.acceptances.load(std::memory_order_acquire);
    lastRequestPollLimit = pollLimit;
}

void DeviceLink::dropLateReplies()
{
    // A late direct-read reply would otherwise lend its data to the next read.
    const int writePosition = fs_wp.load();
    const int quietLimit = lastRequestPollLimit;
    const int pollBound = LinkProtocol::requestAttempts * quietLimit;
    sleeper.waitStarting([this] { return owedReplies() <= 0 || shouldExit(); });

    uint32_t seen = tally.replies.load(std::memory_order_acquire);
    int quietPolls = 0;
    for (int poll = 0; poll < pollBound && quietPolls < quietLimit; ++poll)
    {
        if (owedReplies() <= 0 || shouldExit())
            break;
        sleeper.sleep(1);
        const uint32_t now = tally.replies.load(std::memory_order_acquire);
        quietPolls = now == seen ? quietPolls + 1 : 0;
        seen = now;
    }
    fs_wp = writePosition;
}

// Whatever did not come within the bound is taken as lost. So is whatever the run before still
// owed when a run opens the ports again: that run ended only after its own waits, and a person
// who starts another should not wait once more for a device that was unplugged in between.
void DeviceLink::forgiveOwedReplies()
{
    requestsSent = tally.replies.load(std::memory_order_acquire);
}

int32_t DeviceLink::owedReplies() const
{
    return static_cast<int32_t>(requestsSent - tally.replies.load(std::memory_order_acquire));
}

bool DeviceLink::acceptedSinceRequestStarted() const
{
    return tally.acceptances.load(std::memory_order_acquire) != acceptancesBeforeRequest;
}
