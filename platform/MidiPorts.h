#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <memory>

class MidiInputPort;

// Receives every complete message of an open input, on that input's delivery thread.
class MidiInputPortCallback
{
public:
    virtual ~MidiInputPortCallback() = default;
    virtual void handleIncomingMidiMessage(MidiInputPort* source,
                                           const juce::MidiMessage& message) = 0;
};

class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    // After start() messages reach the callback; after stop() returns, none is being delivered.
    virtual void start() = 0;
    virtual void stop() = 0;
};

class MidiOutputPort
{
public:
    // Every output passes on a message up to this long whole, so that a caller can check its
    // longest message against the seam, and a system's own output can size its buffers by it.
    static constexpr std::size_t longestWholeMessage = 65536;

    virtual ~MidiOutputPort() = default;
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};

// The system's MIDI devices: names in device order, opened by their position in that order.
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;
    // Null when the port cannot be opened.
    virtual std::unique_ptr<MidiInputPort> openInput(int index,
                                                     MidiInputPortCallback& callback) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput(int index) = 0;
};
