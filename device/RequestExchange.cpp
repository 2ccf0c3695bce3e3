#include "ui/MainComponent.h"

bool MainComponent::sendAndWaitReply(const void* body, int length, int pollLimit)
{
    // Cleared before sending, so that the reply to this request can never be overwritten by it.
    lastResult = -1;
    replyStatus.store(-1, std::memory_order_release);

    if (midiOutput != nullptr)
        midiOutput->sendMessageNow(juce::MidiMessage::createSysExMessage(body, length));

    for (int poll = 0; poll < pollLimit; ++poll)
    {
        if (replyStatus.load(std::memory_order_acquire) != -1 || shouldExit())
            return true;
        seams.sleeper.sleep(1);
    }
    // A reply decoded during the last sleep counts as too late.
    return false;
}
