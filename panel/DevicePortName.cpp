#include "panel/DevicePortName.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

bool nameHolds(const std::string& name, const std::string& part)
{
    return lowerCase(name).find(lowerCase(part)) != std::string::npos;
}

bool namesTheDevice(const std::string& portName)
{
    return nameHolds(portName, deviceNameMark);
}
