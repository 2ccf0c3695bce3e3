#include "device/DeviceLink.h"
#include "device/ReplyDecoder.h"

void DeviceLink::handleIncomingMidiMessage(MidiInputPort* source, const juce::MidiMessage& message)
{
    // Only the input the engine opened speaks for the device.
    if (source == nullptr || source != midiInput.get())
        return;
    const int32_t before = replyStatus.load(std::memory_order_acquire);
    decodeReply({message.getRawData(), static_cast<size_t>(message.getRawDataSize())},
                {replyStatus, deviceId, tally});
    const int32_t after = replyStatus.load(std::memory_order_acquire);
    // The reply that answers the request being waited for.
    if (before == -1 && after != -1)
        listener.replyDecoded(after);
}
