#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

#include <algorithm>

int UpdateEngine::update_RomWrite(unsigned int address, unsigned int, const unsigned char* data,
                                  unsigned int dataSize)
{
    const auto packetSize = static_cast<unsigned int>(DeviceFirmData::getPacketSize());
    unsigned int offset = 0;
    do
    {
        // A stop returns the last stored result, which may be 0, so the caller has to test the
        // stop itself.
        if (shouldExit())
            return deviceLink.getLastResult();
        // The last packet takes the remainder: with packets of 256 bytes, 600 bytes go out as 256,
        // 256 and 88.
        const auto length = std::min(dataSize - offset, packetSize);
        const auto outcome = writeChunk(address + offset, static_cast<int>(length), data + offset);
        if (outcome == DeviceLink::ExchangeOutcome::failed)
            return deviceLink.getLastResult();
        // Without acceptance the offset stays, so the next pass sends the same chunk again.
        if (outcome == DeviceLink::ExchangeOutcome::accepted)
        {
            offset += length;
            doneBytes += static_cast<int32_t>(length);
        }

        if (!shouldExit())
            listener.bytesWritten(doneBytes, totalBytes);
    } while (offset < dataSize);
    return deviceLink.getLastResult();
}

DeviceLink::ExchangeOutcome UpdateEngine::writeChunk(unsigned int address, int length,
                                                     const unsigned char* data)
{
    return deviceLink.sendWithAttempts(
        [&] { return deviceLink.createCodePacketMessage(address, length, data); },
        LinkProtocol::codePacketPollLimit, NoticeText::codePacketTimeOut,
        DeviceLink::LastPollAcceptance::counts);
}
