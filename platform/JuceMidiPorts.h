#pragma once

#include "platform/MidiPorts.h"

// The system's MIDI devices through JUCE (ALSA on Linux, CoreMIDI on macOS, WinMM on Windows).
class JuceMidiPorts : public MidiPortSystem
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;
};
