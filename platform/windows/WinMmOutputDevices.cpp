#include "platform/windows/WinMmOutputDevices.h"

#include <vector>

namespace
{
// The driver's device interface path, or an empty string when the driver gives none.
juce::String interfaceName(const WinMm& winMm, UINT deviceId)
{
    ULONG size = 0;
    if (winMm.deviceMessage(deviceId, DRV_QUERYDEVICEINTERFACESIZE,
                            reinterpret_cast<DWORD_PTR>(&size), 0) != MMSYSERR_NOERROR)
        return {};
    WCHAR name[512] = {};
    if (!juce::isPositiveAndBelow(size, sizeof(name)) ||
        winMm.deviceMessage(deviceId, DRV_QUERYDEVICEINTERFACE, reinterpret_cast<DWORD_PTR>(name),
                            sizeof(name)) != MMSYSERR_NOERROR)
        return {};
    return juce::String(name);
}
} // namespace

std::optional<WinMmOutputDevice> findWinMmOutput(const juce::String& identifier, const WinMm& winMm)
{
    // JUCE lists the devices whose capabilities it can read, names each by its interface path or,
    // without one, by its product name, and numbers duplicates. It then opens the device whose id
    // is the position in that list, and asks for interface paths by that position too: the two
    // differ once a device before it gave no capabilities. The device meant is the one whose name
    // the list shows.
    juce::StringArray names;
    juce::StringArray identifiers;
    std::vector<WinMmOutputDevice> devices;
    const UINT count = winMm.numDevs();
    for (UINT id = 0; id < count; ++id)
    {
        MIDIOUTCAPSW caps{};
        if (winMm.devCaps(id, &caps) != MMSYSERR_NOERROR)
            continue;
        const auto position = static_cast<UINT>(names.size());
        names.add(juce::String(caps.szPname));
        const auto path = interfaceName(winMm, position);
        identifiers.add(path.isNotEmpty() ? path : names[names.size() - 1]);
        devices.push_back({id, caps.wTechnology != MOD_SWSYNTH && caps.wTechnology != MOD_MAPPER});
    }
    identifiers.appendNumbersToDuplicates(false, false, juce::CharPointer_UTF8("-"),
                                          juce::CharPointer_UTF8(""));
    const int index = identifiers.indexOf(identifier);
    if (index < 0)
        return std::nullopt;
    return devices[static_cast<size_t>(index)];
}
