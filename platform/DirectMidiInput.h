#pragma once

#include "platform/MidiPorts.h"

#include <memory>
#include <optional>
#include <string>

// Where a system's MIDI layer could lose a message on its way in, the port is read directly
// instead. `identifier` is JUCE's identifier of the input. No value when JUCE's own
// input serves the port; a null port when the port is read directly but cannot be opened.
std::optional<std::unique_ptr<MidiInputPort>> openDirectMidiInput(const std::string& identifier,
                                                                  MidiInputPortCallback& callback);
