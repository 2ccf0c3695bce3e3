/*
 * Builds the request bodies in the one send buffer, without F0 and F7. A new body overwrites the
 * last, so it must be sent before another is built. The device byte comes from deviceId, which the
 * identity reply sets, so identification has to come first. Numbers are split into 7-bit groups
 * because SysEx data bytes must stay below 0x80.
 */
#include "device/CodePacketFrame.h"
#include "device/DeviceFirmData.h"
#include "device/DeviceLink.h"
#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "device/SysExCodecs.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int codePacketHeadLength = CodePacketFrame::headLength;
constexpr int checksumLength = LinkProtocol::checksumLength;

void writeVendorHead(unsigned char* body, int32_t deviceId, unsigned char command)
{
    body[0] = LinkProtocol::makerId;
    body[1] = 0x00;
    body[2] = static_cast<unsigned char>(deviceId);
    body[3] = command;
}
} // namespace

void DeviceLink::writeUpdateCommand(unsigned char command)
{
    writeVendorHead(sendBuffer.data(), deviceId.load(), command);
}

int DeviceLink::createCodePacketMessage(unsigned int address, int length,
                                        const unsigned char* payload)
{
    unsigned char* body = sendBuffer.data();
    writeVendorHead(body, deviceId.load(), LinkProtocol::codePacketCommand);
    // The address fills offsets 4 to 8 and the length 9 and 10, so the payload starts at 11, the
    // head's length.
    Convert32to7(address, body + 4);
    ConvertLengthTo7(length, body + 9);

    // The packed payload may use whatever the buffer leaves beside the head and the checksum.
    const int payloadBound =
        DeviceFirmData::getSizeSendbuffer() - codePacketHeadLength - checksumLength;
    // The bound is 65536 - 11 - 5 = 65520 bytes, which keeps room for the checksum behind the
    // payload. A negative result means there is no body to send.
    const int packed = Convert87s(body + codePacketHeadLength, payloadBound, payload, length);
    if (packed < 0)
        return -1;

    // The checksum covers the payload before packing and stands right after the packed bytes,
    // wherever they end.
    Convert32to7(static_cast<unsigned int>(CalcCrc32(payload, length)),
                 body + codePacketHeadLength + packed);
    return codePacketHeadLength + packed + checksumLength;
}

void DeviceLink::createRomEraseMessage(unsigned int address, unsigned int size)
{
    unsigned char* body = sendBuffer.data();
    // The template brings the fixed bytes; the device byte, address and size are then written over
    // it.
    std::copy(std::begin(exd_erase), std::end(exd_erase), body);
    body[2] = static_cast<unsigned char>(deviceId.load());
    Convert32to7(address, body + 4);
    Convert32to7(size, body + 9);
}

void DeviceLink::createDirectReadMessage(unsigned int address, unsigned int size)
{
    unsigned char* body = sendBuffer.data();
    std::copy(std::begin(exd_ffs_DirectRead), std::end(exd_ffs_DirectRead), body);
    body[2] = static_cast<unsigned char>(deviceId.load());
    // One byte later than in an erase, because the kind of read stands at offset 4 after the
    // command.
    Convert32to7(address, body + 5);
    Convert32to7(size, body + 10);
}
