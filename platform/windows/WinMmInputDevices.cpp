/*
 * Lists the inputs that report their capabilities, matches the identifier by position in that list
 * and turns the position back into a device id.
 */
#include "platform/windows/WinMmInputDevices.h"

#include "platform/windows/WinMmDeviceList.h"

#include <vector>

std::optional<UINT> findWinMmInput(const juce::String& identifier, const WinMmIn& winMm)
{
    std::vector<juce::String> names;
    std::vector<UINT> ids;
    const UINT count = winMm.numDevs();
    for (UINT id = 0; id < count; ++id)
    {
        MIDIINCAPSW caps{};
        if (winMm.devCaps(id, &caps) != MMSYSERR_NOERROR)
            continue;
        // Both vectors grow together: if device 0 is skipped, position 0 holds id 1.
        names.emplace_back(caps.szPname);
        ids.push_back(id);
    }
    const auto position = positionOfJuceIdentifier(
        identifier, names,
        [&winMm](UINT number) { return driverInterfacePath(number, winMm.deviceMessage); });
    if (!position)
        return std::nullopt;
    return ids[*position];
}
