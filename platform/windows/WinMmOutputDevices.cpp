#include "platform/windows/WinMmOutputDevices.h"

#include "platform/windows/WinMmDeviceList.h"

#include <vector>

std::optional<WinMmOutputDevice> findWinMmOutput(const juce::String& identifier, const WinMm& winMm)
{
    std::vector<juce::String> names;
    std::vector<WinMmOutputDevice> devices;
    const UINT count = winMm.numDevs();
    for (UINT id = 0; id < count; ++id)
    {
        MIDIOUTCAPSW caps{};
        if (winMm.devCaps(id, &caps) != MMSYSERR_NOERROR)
            continue;
        names.emplace_back(caps.szPname);
        devices.push_back({id, caps.wTechnology != MOD_SWSYNTH && caps.wTechnology != MOD_MAPPER});
    }
    // The device meant is the one whose name the list shows, which JUCE itself would not always
    // open (see positionOfJuceIdentifier).
    const auto position = positionOfJuceIdentifier(
        identifier, names,
        [&winMm](UINT number) { return driverInterfacePath(number, winMm.deviceMessage); });
    if (!position)
        return std::nullopt;
    return devices[*position];
}
