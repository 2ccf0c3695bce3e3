/*
 * Joins two port systems by listing the second one's names after the first one's and sending each
 * open call to the system that owns the index. The lists and the index mapping must keep the same
 * order.
 */
#include "emulator/transport/CombinedMidiPorts.h"

namespace emulator
{
namespace
{
juce::StringArray joined(juce::StringArray names, const juce::StringArray& more)
{
    names.addArray(more);
    return names;
}
} // namespace

juce::StringArray CombinedMidiPorts::getInputNames()
{
    return joined(first.getInputNames(), second.getInputNames());
}

juce::StringArray CombinedMidiPorts::getOutputNames()
{
    return joined(first.getOutputNames(), second.getOutputNames());
}

std::unique_ptr<MidiInputPort> CombinedMidiPorts::openInput(int index,
                                                            MidiInputPortCallback& callback)
{
    const int firstCount = first.getInputNames().size();
    // With two inputs in the first system, index 1 stays there and index 2 becomes index 0 of the
    // second.
    if (index < firstCount)
        return first.openInput(index, callback);
    return second.openInput(index - firstCount, callback);
}

std::unique_ptr<MidiOutputPort> CombinedMidiPorts::openOutput(int index)
{
    const int firstCount = first.getOutputNames().size();
    if (index < firstCount)
        return first.openOutput(index);
    return second.openOutput(index - firstCount);
}
} // namespace emulator
