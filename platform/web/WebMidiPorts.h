#pragma once

#include "platform/MidiPorts.h"

#include <cstddef>
#include <cstdint>

// The browser's MIDI ports through Web MIDI, as the page lists them. The page hands every message
// of the open input to received(), on its main thread, whole: Web MIDI delivers a SysEx in one
// piece.
class WebMidiPorts : public MidiPortSystem
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;

    // A message from the open input; dropped unless that input is started.
    static void received(const uint8_t* data, size_t size);
};
