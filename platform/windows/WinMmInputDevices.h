#pragma once

#include "platform/windows/WinMmIn.h"

#include <juce_core/juce_core.h>

#include <optional>

// The id of the WinMM input that JUCE's identifier of an input names, found by listing the inputs
// as JUCE's Win32 backend does. No value when the identifier is not in that list.
std::optional<UINT> findWinMmInput(const juce::String& identifier, const WinMmIn& winMm);
