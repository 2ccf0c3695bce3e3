#pragma once

#include "platform/MidiPorts.h"

#include <memory>
#include <optional>
#include <string>

// Where a system's MIDI layer would lose part of a long SysEx on its way to hardware, the port is
// written directly instead. `identifier` is JUCE's identifier of the output. No value when JUCE's
// own output serves the port; a null port when the port is written directly but cannot be
// opened.
std::optional<std::unique_ptr<MidiOutputPort>> openDirectMidiOutput(const std::string& identifier);
