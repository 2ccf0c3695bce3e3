#pragma once

#include "platform/MidiPorts.h"

#include <functional>
#include <utility>

namespace testSupport
{
// The ports of a rig without threads: the input delivers only what the rig hands its callback,
// and every frame sent goes to `deliver` on the sending thread.
class RigInput : public MidiInputPort
{
public:
    void start() override {}
    void stop() override {}
};

class RigOutput : public MidiOutputPort
{
public:
    explicit RigOutput(std::function<void(const juce::MidiMessage&)> deliverTo)
        : deliver(std::move(deliverTo))
    {
    }

    void sendMessageNow(const juce::MidiMessage& message) override { deliver(message); }

private:
    std::function<void(const juce::MidiMessage&)> deliver;
};
} // namespace testSupport
