#include "platform/DirectMidiOutput.h"

#include "platform/windows/WinMmMidiOutput.h"
#include "platform/windows/WinMmOutputDevices.h"

// JUCE's Windows output waits for a SysEx without a time-out and drops every error code, so a
// device that stops taking data would hold the update worker, and the closing window, for ever.
// Hardware ports are written directly instead; software synthesizers and the mapper, which
// cannot stall like that, stay with JUCE.
std::optional<std::unique_ptr<MidiOutputPort>> openDirectMidiOutput(const std::string& identifier)
{
    const auto device =
        findWinMmOutput(juce::String::fromUTF8(identifier.c_str()), shippingWinMm());
    if (!device || !device->isHardware)
        return std::nullopt;
    return WinMmMidiOutput::open(device->id);
}
