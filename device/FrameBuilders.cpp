#include "device/DeviceFirmData.h"
#include "device/SysExBodyTemplates.h"
#include "device/SysExCodecs.h"
#include "ui/MainComponent.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr unsigned char vendorId = 0x52;
constexpr unsigned char codePacketCommand = 0x02;
constexpr int codePacketHeadLength = 11;
constexpr int checksumLength = 5;
} // namespace

int MainComponent::createCodePacketMessage(unsigned int address, int length, unsigned char* payload)
{
    unsigned char* body = sendBuffer.get();
    body[0] = vendorId;
    body[1] = 0x00;
    body[2] = static_cast<unsigned char>(deviceId.load());
    body[3] = codePacketCommand;
    Convert32to7(address, body + 4);
    ConvertLengthTo7(length, body + 9);

    // The packed payload may use whatever the buffer leaves beside the head and the checksum.
    const int payloadBound =
        DeviceFirmData::getSizeSendbuffer() - codePacketHeadLength - checksumLength;
    const int packed = Convert87s(body + codePacketHeadLength, payloadBound, payload, length);
    if (packed < 0)
        return -1;

    Convert32to7(static_cast<unsigned int>(CalcCrc32(payload, length)),
                 body + codePacketHeadLength + packed);
    return codePacketHeadLength + packed + checksumLength;
}

void MainComponent::createRomEraseMessage(unsigned int address, unsigned int size)
{
    unsigned char* body = sendBuffer.get();
    std::copy(std::begin(exd_erase), std::end(exd_erase), body);
    body[2] = static_cast<unsigned char>(deviceId.load());
    Convert32to7(address, body + 4);
    Convert32to7(size, body + 9);
}

void MainComponent::createDirectReadMessage(unsigned int address, unsigned int size)
{
    unsigned char* body = sendBuffer.get();
    std::copy(std::begin(exd_ffs_DirectRead), std::end(exd_ffs_DirectRead), body);
    body[2] = static_cast<unsigned char>(deviceId.load());
    Convert32to7(address, body + 5);
    Convert32to7(size, body + 10);
}
