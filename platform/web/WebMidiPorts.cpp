/*
 * Lists, opens and uses MIDI ports through the functions the page provides. Opening asks the page
 * first and wraps the port in an object only on success; destroying that object closes the page's
 * port of its direction. Incoming messages go through received() to the input that openInputPort
 * points to, which hands them to its callback while it is started.
 */
#include "platform/web/WebMidiPorts.h"

#include "platform/web/BrowserImports.h"

#include <array>

namespace
{
constexpr int inputs = 0;
constexpr int outputs = 1;

juce::StringArray namesOf(int direction)
{
    juce::StringArray names;
    const int count = qtr_midi_port_count(direction);
    for (int index = 0; index < count; ++index)
    {
        // The buffer starts zeroed, so a name the page leaves unwritten reads as an empty string.
        std::array<char, 256> name{};
        qtr_midi_port_name(direction, index, name.data(), static_cast<int>(name.size()));
        names.add(juce::String::fromUTF8(name.data()));
    }
    return names;
}

class WebInputPort;
// The page has one input open at a time, as the engine does.
WebInputPort* openInputPort = nullptr;

class WebInputPort : public MidiInputPort
{
public:
    explicit WebInputPort(MidiInputPortCallback& target) : callback(target)
    {
        // Registers the port for received(); the destructor clears the pointer so that no message
        // reaches a destroyed port.
        openInputPort = this;
    }
    ~WebInputPort() override
    {
        if (openInputPort == this)
            openInputPort = nullptr;
        qtr_midi_close(inputs);
    }

    void start() override { started = true; }
    void stop() override { started = false; }

    void deliver(const uint8_t* data, size_t size)
    {
        // A MidiMessage needs at least one byte, so an empty delivery stops here.
        if (started && size > 0)
            callback.handleIncomingMidiMessage(this,
                                               juce::MidiMessage(data, static_cast<int>(size)));
    }

private:
    MidiInputPortCallback& callback;
    bool started = false;
};

class WebOutputPort : public MidiOutputPort
{
public:
    ~WebOutputPort() override { qtr_midi_close(outputs); }

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        qtr_midi_send(message.getRawData(), message.getRawDataSize());
    }
};
} // namespace

juce::StringArray WebMidiPorts::getInputNames()
{
    return namesOf(inputs);
}

juce::StringArray WebMidiPorts::getOutputNames()
{
    return namesOf(outputs);
}

std::unique_ptr<MidiInputPort> WebMidiPorts::openInput(int index, MidiInputPortCallback& callback)
{
    // When the page refuses, no port object is made, and so no destructor closes the page's input
    // later.
    if (qtr_midi_open(inputs, index) == 0)
        return nullptr;
    return std::make_unique<WebInputPort>(callback);
}

std::unique_ptr<MidiOutputPort> WebMidiPorts::openOutput(int index)
{
    if (qtr_midi_open(outputs, index) == 0)
        return nullptr;
    return std::make_unique<WebOutputPort>();
}

void WebMidiPorts::received(const uint8_t* data, size_t size)
{
    if (openInputPort != nullptr)
        openInputPort->deliver(data, size);
}
