#pragma once

#include "platform/MidiPorts.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace emulator
{
// MIDI ports inside the process. What the updater sends to an output goes to that output's
// handler on the sending thread; what a device sends back with deliver() reaches the open input
// on a delivery thread of its own, as real MIDI input does.
class VirtualMidiPorts : public MidiPortSystem
{
public:
    using OutputHandler = std::function<void(const juce::MidiMessage&)>;

    VirtualMidiPorts();
    ~VirtualMidiPorts() override;

    int addInput(const juce::String& name);
    int addOutput(const juce::String& name, OutputHandler handler);
    void setInputOpenable(int input, bool canOpen);
    void setOutputOpenable(int output, bool canOpen);

    // Queues a message for the input at position `input`; dropped unless that input is open and
    // started when its turn comes.
    void deliver(int input, const juce::MidiMessage& message);
    // Returns once every queued message has been delivered or dropped.
    void waitUntilIdle();

    int inputOpenCount(int input) const;
    int outputOpenCount(int output) const;
    int openInputs() const;
    int openOutputs() const;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override;
    std::unique_ptr<MidiOutputPort> openOutput(int index) override;

private:
    class InputPort;
    class OutputPort;
    struct InputEntry
    {
        juce::String name;
        bool openable = true;
        int opens = 0;
        InputPort* open = nullptr;
    };
    struct OutputEntry
    {
        juce::String name;
        OutputHandler handler;
        bool openable = true;
        int opens = 0;
        int live = 0;
    };
    struct Pending
    {
        int input;
        juce::MidiMessage message;
    };

    void deliveryLoop();
    void detach(InputPort* port);
    void send(int output, const juce::MidiMessage& message);
    void closeOutput(int output);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<InputEntry> inputs;
    std::vector<OutputEntry> outputs;
    std::deque<Pending> queue;
    bool delivering = false;
    bool quitting = false;
    std::thread deliveryThread;
};
} // namespace emulator
