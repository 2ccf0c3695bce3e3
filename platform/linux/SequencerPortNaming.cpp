/*
 * Turns a port identifier into client and port numbers, a port number into a raw MIDI subdevice,
 * and a subdevice into the names that alsa-lib and the bridge use for it. It is all arithmetic and
 * string work, with no call into ALSA.
 */
#include "platform/linux/SequencerPortNaming.h"

#include <charconv>

namespace
{
constexpr int portsPerBridgedDevice = 32;

std::optional<int> parseNonNegative(std::string_view text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number: "12a" stops short of the end, and a value too large for
    // int sets the error. "1--2" splits at its first dash and leaves "-2", which the sign check
    // refuses.
    if (text.empty() || error != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<SequencerAddress> parseSequencerAddress(std::string_view identifier)
{
    const auto dash = identifier.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto client = parseNonNegative(identifier.substr(0, dash));
    const auto port = parseNonNegative(identifier.substr(dash + 1));
    if (!client || !port)
        return std::nullopt;
    return SequencerAddress{*client, *port};
}

RawMidiSubdevice bridgedSubdevice(int card, int port)
{
    // Port 37 is device 1, subdevice 5.
    return {card, port / portsPerBridgedDevice, port % portsPerBridgedDevice};
}

std::string rawMidiDeviceName(const RawMidiSubdevice& subdevice)
{
    return "hw:" + std::to_string(subdevice.card) + "," + std::to_string(subdevice.device) + "," +
           std::to_string(subdevice.subdevice);
}

std::string bridgedPortName(const RawMidiSubdevice& subdevice, const RawMidiSubdeviceNames& names)
{
    // The first name that is not empty wins, and the subdevice's own takes no suffix. Subdevice 1
    // of 2 on a device called "Synth" gives "Synth-1"; without any name, on card 1, device 0, it
    // gives "MIDI 1-0-1".
    if (!names.subdeviceName.empty())
        return names.subdeviceName;
    const bool severalPorts = names.subdeviceCount > 1;
    // Appended rather than "-" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    const auto suffix =
        severalPorts ? std::string("-").append(std::to_string(subdevice.subdevice)) : std::string();
    if (!names.deviceName.empty())
        return names.deviceName + suffix;
    return "MIDI " + std::to_string(subdevice.card) + "-" + std::to_string(subdevice.device) +
           suffix;
}
