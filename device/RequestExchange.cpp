#include "device/DeviceLink.h"
#include "device/LinkNoticeTexts.h"
#include "device/LinkProtocol.h"

bool DeviceLink::sendAndWaitReply(const void* body, int length, int pollLimit)
{
    startRequestUnlessResent(pollLimit);
    // Cleared before sending, so that the reply to this request can never be overwritten by it.
    lastResult = -1;
    replyStatus.store(-1, std::memory_order_release);

    sendRequest(body, length);

    const auto answered = [this]
    { return replyStatus.load(std::memory_order_acquire) != -1 || shouldExit(); };
    sleeper.waitStarting(answered);
    for (int poll = 0; poll < pollLimit; ++poll)
    {
        if (answered())
            return true;
        sleeper.sleep(1);
    }
    // A reply decoded during the last sleep counts as too late.
    listener.replyWaitTimedOut(pollLimit);
    return false;
}

bool DeviceLink::acceptedDuringLastPoll(LastPollAcceptance lastPollAcceptance) const
{
    // A code packet's acceptance is read before its time-out: an acceptance decoded during the
    // last sleep is not sent again, which the device could refuse as already written.
    return lastPollAcceptance == LastPollAcceptance::counts && acceptedSinceRequestStarted();
}

void DeviceLink::sendRequest(const void* body, int length)
{
    // The gate makes "stop raised" and "frame sent" exclusive: once the front starts closing,
    // nothing more reaches the device.
    const std::lock_guard gate(sendGate);
    if (shouldExit() || midiOutput == nullptr)
        return;
    midiOutput->sendMessageNow(juce::MidiMessage::createSysExMessage(body, length));
    ++requestsSent;
    listener.requestSent({static_cast<const uint8_t*>(body), static_cast<size_t>(length)});
}

DeviceLink::ExchangeOutcome DeviceLink::sendWithAttempts(const std::function<int()>& writeBody,
                                                         int pollLimit, const char* timeOutText,
                                                         LastPollAcceptance lastPollAcceptance)
{
    // Every pass ends in a return on the last attempt.
    for (int attempt = 1;; ++attempt)
    {
        if (shouldExit())
            return ExchangeOutcome::stopped;
        const bool lastAttempt = attempt == LinkProtocol::requestAttempts;

        const int length = writeBody();
        if (length < 0)
        {
            // Cannot happen with the device's packet and buffer sizes; counted like a refusal so
            // that it can never loop for ever.
            replyStatus = 1;
            lastResult = 100;
        }
        else if (!sendAttempt(length, pollLimit, attempt) &&
                 !acceptedDuringLastPoll(lastPollAcceptance))
        {
            if (lastAttempt)
            {
                showError(timeOutText, NoticeKind::timeOut);
                return ExchangeOutcome::failed;
            }
            continue;
        }
        else if (const int32_t status = replyStatus.load(std::memory_order_acquire);
                 status == 0 || acceptedSinceRequestStarted())
        {
            lastResult = 0;
            return ExchangeOutcome::accepted;
        }
        else
        {
            // Also a wait cut short by the stop, which leaves no status: the next attempt returns
            // `stopped`; on the last attempt the exchange fails without a box, as none is shown
            // once the stop is raised.
            lastResult = LinkProtocol::resultOfRefusal(status);
        }

        if (lastAttempt)
        {
            showError(NoticeText::transferError, NoticeKind::transferError);
            return ExchangeOutcome::failed;
        }
    }
}

bool DeviceLink::sendAttempt(int length, int pollLimit, int attempt)
{
    resendingRequest = attempt > 1;
    const bool answered = sendAndWaitReply(sendBuffer.data(), length, pollLimit);
    resendingRequest = false;
    return answered;
}
