#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

namespace
{
constexpr unsigned int tailSize = 4096;
} // namespace

int UpdateEngine::update_RomErase(unsigned int address, unsigned int size)
{
    // The tail first: it holds the version tag, so an interrupted erase never leaves a region
    // that still claims its old version.
    if (size > tailSize && erasePass(address + size - tailSize, tailSize) != 0)
        return deviceLink.getLastResult();
    erasePass(address, size);
    return deviceLink.getLastResult();
}

int UpdateEngine::erasePass(unsigned int address, unsigned int size)
{
    const auto outcome = deviceLink.sendWithAttempts(
        [&]
        {
            deviceLink.createRomEraseMessage(address, size);
            return eraseBodyLength;
        },
        LinkProtocol::replyPollLimit, NoticeText::readOrEraseTimeOut,
        DeviceLink::LastPollAcceptance::tooLate);
    return outcome == DeviceLink::ExchangeOutcome::failed ? -1 : 0;
}
