#pragma once

#include "cli/CommandHooks.h"
#include "update/UpdateListener.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

// What the engine reports, as the command line shows it: progress on `progress` (on a terminal
// one line rewritten in place, otherwise a line per step and per 10 %) and the notices kept for
// the end; what the engine read, planned and asks goes to the command's hooks.
class ConsoleListener : public UpdateListener
{
public:
    ConsoleListener(std::ostream& progress, bool terminal, CommandHooks& hooks);

    void versionsRead(const VersionReport& report) override { hooks.versionsRead(report); }
    void planMade(const UpdatePlan& plan) override { hooks.planMade(plan); }
    bool approveUpdate(const UpdatePlan& plan) override { return hooks.approveUpdate(plan); }

    void stepStarted(const UpdateStep& step) override;
    void stepsCompleted() override;
    void bytesWritten(int32_t done, int32_t total) override;
    void noticeShown(const Notice& notice) override;

    std::vector<Notice> notices() const;
    // The step that was running when the update stopped.
    std::optional<UpdateStep> currentStep() const;
    // Ends a progress line still open on the terminal.
    void endProgressLine();
    // Called before the stop is raised: a stopped engine still runs through the remaining steps
    // without sending anything, which is neither shown nor taken for the step it stopped in.
    void freeze();

private:
    void showTerminalProgress(int32_t done, int32_t total);

    std::ostream& progress;
    const bool terminal;
    CommandHooks& hooks;
    mutable std::mutex lock;
    std::vector<Notice> seen;
    std::optional<UpdateStep> step;
    std::optional<std::chrono::steady_clock::time_point> firstBytesAt;
    int32_t bytesAtFirst = 0;
    int lastTenth = -1;
    bool lineOpen = false;
    bool frozen = false;
};
