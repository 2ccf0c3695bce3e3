/*
 * Lists the MIDI devices and opens one by its position in that list. Opening first offers the
 * device's identifier to the direct reader or writer, and wraps a JUCE device only when that
 * declines. Either way the caller owns the returned port, and null means it could not be opened.
 */
#include "platform/JuceMidiPorts.h"

#include "platform/DirectMidiInput.h"
#include "platform/DirectMidiOutput.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
juce::StringArray namesOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add(device.name);
    return names;
}

class JuceInputPort : public MidiInputPort, private juce::MidiInputCallback
{
public:
    JuceInputPort(const juce::MidiDeviceInfo& info, MidiInputPortCallback& target)
        : callback(target), input(juce::MidiInput::openDevice(info.identifier, this))
    {
    }

    // start() and stop() use `input` unchecked, so openInput() must drop a port for which this is
    // false.
    bool isOpen() const { return input != nullptr; }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        callback.handleIncomingMidiMessage(this, message);
    }

    // Declared before `input`, so the reference is bound before the device is opened with this
    // object as its callback, and outlives the device on destruction.
    MidiInputPortCallback& callback;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort : public MidiOutputPort
{
public:
    explicit JuceOutputPort(std::unique_ptr<juce::MidiOutput> openOutput)
        : output(std::move(openOutput))
    {
    }

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        output->sendMessageNow(message);
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

juce::StringArray JuceMidiPorts::getInputNames()
{
    return namesOf(juce::MidiInput::getAvailableDevices());
}

juce::StringArray JuceMidiPorts::getOutputNames()
{
    return namesOf(juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<MidiInputPort> JuceMidiPorts::openInput(int index, MidiInputPortCallback& callback)
{
    // Listed afresh, so the index counts in the devices present now; with 2 devices, -1 and 2 both
    // give null.
    const auto devices = juce::MidiInput::getAvailableDevices();
    if (!juce::isPositiveAndBelow(index, devices.size()))
        return nullptr;
    const auto& device = devices.getReference(index);
    // Tests the optional, not the pointer: a direct port that failed to open is returned as null,
    // without trying JUCE.
    if (auto direct = openDirectMidiInput(device.identifier.toStdString(), callback))
        return std::move(*direct);
    auto port = std::make_unique<JuceInputPort>(device, callback);
    if (!port->isOpen())
        return nullptr;
    return port;
}

std::unique_ptr<MidiOutputPort> JuceMidiPorts::openOutput(int index)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    if (!juce::isPositiveAndBelow(index, devices.size()))
        return nullptr;
    const auto identifier = devices.getReference(index).identifier;
    if (auto direct = openDirectMidiOutput(identifier.toStdString()))
        return std::move(*direct);
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return nullptr;
    return std::make_unique<JuceOutputPort>(std::move(output));
}
