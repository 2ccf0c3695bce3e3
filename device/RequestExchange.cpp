#include "ui/MainComponent.h"

bool MainComponent::sendAndWaitReply(const void* body, int length, int pollLimit)
{
    // Cleared before sending, so that the reply to this request can never be overwritten by it.
    lastResult = -1;
    replyStatus.store(-1, std::memory_order_release);

    sendRequest(body, length);

    for (int poll = 0; poll < pollLimit; ++poll)
    {
        if (replyStatus.load(std::memory_order_acquire) != -1 || shouldExit())
            return true;
        seams.sleeper.sleep(1);
    }
    // A reply decoded during the last sleep counts as too late.
    return false;
}

bool MainComponent::sendRequest(const void* body, int length)
{
    // The gate makes "stop raised" and "frame sent" exclusive: once the panel starts closing,
    // nothing more reaches the device.
    const std::lock_guard gate(sendGate);
    if (shouldExit() || midiOutput == nullptr)
        return false;
    midiOutput->sendMessageNow(juce::MidiMessage::createSysExMessage(body, length));
    return true;
}
