#pragma once

#include "platform/windows/WinMmSystem.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// JUCE's Win32 backend lists the WinMM devices (inputs or outputs alike) whose capabilities it
// can read, names each by its driver's interface path or, without one, by its product name, and
// numbers duplicates. It asks for interface paths by the position in that list, not by the
// device's id: the two differ once a device before it gave no capabilities. Given the product
// names of the listed devices in order and the driver's interface path for a number, this returns
// the position in the list of the device that JUCE's `identifier` names.
std::optional<std::size_t>
positionOfJuceIdentifier(const juce::String& identifier,
                         const std::vector<juce::String>& listedProductNames,
                         const std::function<juce::String(UINT number)>& interfacePath);

// The driver's device interface path for a number, through a midiOutMessage or midiInMessage
// that takes a device id where a handle goes; an empty string when the driver gives none.
juce::String driverInterfacePath(
    UINT number,
    const std::function<MMRESULT(UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)>&
        deviceMessage);
