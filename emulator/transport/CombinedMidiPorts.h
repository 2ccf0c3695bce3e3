#pragma once

#include "platform/MidiPorts.h"

namespace emulator
{
// Two port systems shown as one: the first one's ports, then the second one's, in each list.
// An index is mapped on the counts of the moment, as the lists are read again on each rescan.
class CombinedMidiPorts : public MidiPortSystem
{
public:
    CombinedMidiPorts(MidiPortSystem& firstPorts, MidiPortSystem& secondPorts)
        : first(firstPorts), second(secondPorts)
    {
    }

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;

private:
    MidiPortSystem& first;
    MidiPortSystem& second;
};
} // namespace emulator
