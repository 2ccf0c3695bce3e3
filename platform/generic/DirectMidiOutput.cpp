/*
 * Opens no output: any identifier gets an empty optional, not a null port.
 */
#include "platform/DirectMidiOutput.h"

std::optional<std::unique_ptr<MidiOutputPort>> openDirectMidiOutput(const std::string&)
{
    return std::nullopt;
}
