/*
 * Each report goes first to the transcript, when one is set, and then to the front's listener, so
 * its line is written before the front reacts.
 */
#include "update/TranscribingListener.h"

#include <utility>

// The front is held by reference and the transcript by plain pointer, so both must outlive their
// use here.
TranscribingListener::TranscribingListener(UpdateListener& frontToTell,
                                           std::function<bool()> stopToObey,
                                           Transcript* transcriptOrNull)
    : front(frontToTell), stopRaised(std::move(stopToObey)), transcript(transcriptOrNull)
{
}

void TranscribingListener::noticeShown(const Notice& notice)
{
    if (transcript != nullptr)
        transcript->noticeShown(notice);
    front.noticeShown(notice);
}

void TranscribingListener::requestSent(std::span<const uint8_t> body)
{
    if (transcript != nullptr)
        transcript->requestSent(body);
    front.requestSent(body);
}

void TranscribingListener::replyDecoded(int32_t status)
{
    if (transcript != nullptr)
        transcript->replyDecoded(status);
    front.replyDecoded(status);
}

void TranscribingListener::replyWaitTimedOut(int pollLimit)
{
    if (transcript != nullptr)
        transcript->replyWaitTimedOut(pollLimit);
    front.replyWaitTimedOut(pollLimit);
}

void TranscribingListener::stepStarted(const UpdateStep& step)
{
    // The null test comes first, so the stop is asked only when there is a transcript.
    if (transcript != nullptr && !stopRaised())
        transcript->stepStarted(step);
    front.stepStarted(step);
}
