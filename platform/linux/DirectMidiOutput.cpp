#include "platform/DirectMidiOutput.h"

#include "platform/linux/AlsaRawMidiOutput.h"
#include "platform/linux/AlsaRawMidiRoute.h"

// The kernel's sequencer bridge drops whatever part of a SysEx does not fit its 4096-byte buffer,
// so hardware ports are written directly, where a write waits for the device instead.
std::optional<std::unique_ptr<MidiOutputPort>> openDirectMidiOutput(const std::string& identifier)
{
    const auto subdevice = findRawMidiOutput(identifier);
    if (!subdevice)
        return std::nullopt;
    return AlsaRawMidiOutput::open(rawMidiDeviceName(*subdevice));
}
