#include "device/ExchangeText.h"

#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"

#include <cstdio>

namespace
{
std::string hexNumber(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", value);
    return text;
}

std::string hexBytes(std::span<const uint8_t> bytes)
{
    std::string text;
    for (const auto byte : bytes)
    {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        if (!text.empty())
            text += ' ';
        text += pair;
    }
    return text;
}

std::string addressed(const char* kind, std::span<const uint8_t> body, size_t addressAt,
                      const std::string& sizeText)
{
    return std::string(kind) + " address=" + hexNumber(decodeFiveByteForm(&body[addressAt])) + " " +
           sizeText;
}
} // namespace

std::string describeRequest(std::span<const uint8_t> body)
{
    if (body.size() >= 4 && body[0] == LinkProtocol::universalNonRealTime &&
        body[3] == LinkProtocol::identityRequest)
        return "identity";
    if (body.size() < 4 || body[0] != LinkProtocol::makerId)
        return "unknown length=" + std::to_string(body.size());
    switch (body[3])
    {
    case LinkProtocol::beginUpdateCommand:
        return "begin-update";
    case LinkProtocol::endUpdateCommand:
        return "end-update";
    case LinkProtocol::eraseCommand:
        if (body.size() >= 14)
            return addressed("erase", body, 4,
                             "size=" + std::to_string(decodeFiveByteForm(&body[9])));
        break;
    case LinkProtocol::codePacketCommand:
        if (body.size() >= 11)
            return addressed("code-packet", body, 4,
                             "length=" + std::to_string(Convert7toLength(&body[9])));
        break;
    case LinkProtocol::directReadCommand:
        if (body.size() >= 14)
            return addressed("direct-read", body, 5,
                             "length=" + std::to_string(decodeFiveByteForm(&body[10])));
        break;
    default:
        break;
    }
    return "command=" + hexBytes(body.subspan(3, 1)) + " length=" + std::to_string(body.size());
}

std::string describeReply(int32_t status, std::span<const uint8_t> readBytes)
{
    std::string text = "status=" + std::to_string(status);
    if (!readBytes.empty())
        text += " data=" + hexBytes(readBytes);
    return text;
}
