#include "device/ReplyDecoder.h"
#include "ui/MainComponent.h"

void MainComponent::handleIncomingMidiMessage(MidiInputPort* source,
                                              const juce::MidiMessage& message)
{
    // Only the input the panel opened speaks for the device.
    if (source == nullptr || source != midiInput.get())
        return;
    decodeReply({message.getRawData(), static_cast<size_t>(message.getRawDataSize())},
                {replyStatus, deviceId});
}
