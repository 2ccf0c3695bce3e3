// The reply decoder on arbitrary messages from the open input, with arbitrary link state.
// Input layout: byte 0 the device byte, bytes 1-2 the write position in fs_data (little endian,
// taken modulo 8193), the rest the message as it arrives from MIDI.
#include "device/LinkBuffers.h"
#include "emulator/transport/VirtualMidiPorts.h"
#include "support/CountingSleeper.h"
#include "support/MainComponentProbe.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TempResourceDirectory.h"

#include <cstdlib>
#include <memory>

namespace
{
struct Harness
{
    Harness()
    {
        ports.addInput("in");
        ports.addOutput("out", {});
        panel =
            std::make_unique<MainComponent>(Seams{ports, boxes, sleeper, resources.resources()});
        if (!MainComponentProbe(*panel).openPorts(0, 0))
            std::abort();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    emulator::VirtualMidiPorts ports;
    RecordingMessageBoxes boxes;
    CountingSleeper sleeper;
    TempResourceDirectory resources;
    std::unique_ptr<MainComponent> panel;
};

Harness& harness()
{
    static auto* instance = new Harness(); // never destroyed: the fuzzer exits the process
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    auto& h = harness();
    MainComponentProbe probe(*h.panel);
    probe.deviceId() = data[0];
    const int writePosition = (data[1] | data[2] << 8) % (fs_dataSize + 1);
    fs_wp = writePosition;
    probe.replyStatus() = -1;

    const juce::MidiMessage message(data + 3, static_cast<int>(size - 3), 0.0);
    h.panel->handleIncomingMidiMessage(probe.midiInput(), message);

    const int newPosition = fs_wp.load();
    if (newPosition < writePosition || newPosition > fs_dataSize)
        std::abort(); // the write position only ever grows, and never past the buffer
    if (newPosition != writePosition && probe.replyStatus().load() != 0)
        std::abort(); // data is accepted only together with an accepted reply
    return 0;
}
