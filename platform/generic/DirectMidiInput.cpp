/*
 * Opens no input: any identifier gets an empty optional, and the callback stays unused.
 */
#include "platform/DirectMidiInput.h"

std::optional<std::unique_ptr<MidiInputPort>> openDirectMidiInput(const std::string&,
                                                                  MidiInputPortCallback&)
{
    return std::nullopt;
}
