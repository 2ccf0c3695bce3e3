#pragma once

#include "update/Transcript.h"
#include "update/UpdateListener.h"

#include <functional>

// What the engine reports, written to the session's transcript (when there is one) and passed on
// to the front's own listener: every front that keeps a transcript takes it from here. A stopped
// engine runs through its remaining steps without sending anything, so a step that starts once
// the stop is raised is not written.
class TranscribingListener final : public UpdateListener
{
public:
    TranscribingListener(UpdateListener& front, std::function<bool()> stopRaised,
                         Transcript* transcript = nullptr);

    void setTranscript(Transcript* toWrite) { transcript = toWrite; }

    void noticeShown(const Notice& notice) override;
    void requestSent(std::span<const uint8_t> body) override;
    void replyDecoded(int32_t status) override;
    void replyWaitTimedOut(int pollLimit) override;

    void versionsRead(const VersionReport& report) override { front.versionsRead(report); }
    void planMade(const UpdatePlan& plan) override { front.planMade(plan); }
    bool approveUpdate(const UpdatePlan& plan) override { return front.approveUpdate(plan); }
    void stepStarted(const UpdateStep& step) override;
    void stepsCompleted() override { front.stepsCompleted(); }
    void bytesWritten(int32_t done, int32_t total) override { front.bytesWritten(done, total); }

private:
    UpdateListener& front;
    std::function<bool()> stopRaised;
    Transcript* transcript;
};
