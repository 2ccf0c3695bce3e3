#pragma once

#include "platform/windows/WinMm.h"

#include <juce_core/juce_core.h>

#include <optional>

struct WinMmOutputDevice
{
    UINT id;
    // Hardware (a port or a synthesizer on a card), rather than a software synthesizer or the
    // mapper.
    bool isHardware;
};

// The WinMM device that JUCE's identifier of an output names, found by listing the outputs as
// JUCE's Win32 backend does. No value when the identifier is not in that list.
std::optional<WinMmOutputDevice> findWinMmOutput(const juce::String& identifier,
                                                 const WinMm& winMm);
