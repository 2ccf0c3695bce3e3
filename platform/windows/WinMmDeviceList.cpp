/*
 * Rebuilds the identifiers of a device list as JUCE forms them and looks one up, with paths that
 * the driver gives in two queries, first the size and then the text.
 */
#include "platform/windows/WinMmDeviceList.h"

std::optional<std::size_t>
positionOfJuceIdentifier(const juce::String& identifier,
                         const std::vector<juce::String>& listedProductNames,
                         const std::function<juce::String(UINT number)>& interfacePath)
{
    juce::StringArray identifiers;
    for (std::size_t position = 0; position < listedProductNames.size(); ++position)
    {
        const auto path = interfacePath(static_cast<UINT>(position));
        identifiers.add(path.isNotEmpty() ? path : listedProductNames[position]);
    }
    // Two devices named "Synth" become "Synth" and "Synth-2"; without the numbers the second could
    // not be found.
    identifiers.appendNumbersToDuplicates(false, false, juce::CharPointer_UTF8("-"),
                                          juce::CharPointer_UTF8(""));
    const int index = identifiers.indexOf(identifier);
    if (index < 0)
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

juce::String driverInterfacePath(
    UINT number,
    const std::function<MMRESULT(UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)>&
        deviceMessage)
{
    ULONG size = 0;
    if (deviceMessage(number, DRV_QUERYDEVICEINTERFACESIZE, reinterpret_cast<DWORD_PTR>(&size),
                      0) != MMSYSERR_NOERROR)
        return {};
    WCHAR name[512] = {};
    // Sizes are in bytes: 512 WCHARs take 1024, so a size of 0, or of 1024 and more, gives an
    // empty string.
    if (!juce::isPositiveAndBelow(size, sizeof(name)) ||
        deviceMessage(number, DRV_QUERYDEVICEINTERFACE, reinterpret_cast<DWORD_PTR>(name),
                      sizeof(name)) != MMSYSERR_NOERROR)
        return {};
    return juce::String(name);
}
