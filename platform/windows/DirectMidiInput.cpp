#include "platform/DirectMidiInput.h"

#include "platform/windows/WinMmInputDevices.h"
#include "platform/windows/WinMmMidiInput.h"

// JUCE's Windows input gives every finished buffer back to the driver whenever any message
// arrives, so a reply that the driver has already put in a buffer but not yet reported can be
// emptied before it is read. Every input is read directly instead.
std::optional<std::unique_ptr<MidiInputPort>> openDirectMidiInput(const std::string& identifier,
                                                                  MidiInputPortCallback& callback)
{
    const auto device =
        findWinMmInput(juce::String::fromUTF8(identifier.c_str()), shippingWinMmIn());
    if (!device)
        return std::nullopt;
    return WinMmMidiInput::open(*device, callback);
}
