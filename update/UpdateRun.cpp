/*
 * Carries out an update from identification to the end command. updateDevice() settles everything
 * that can end the run early, then applyPlan() sends begin, runs the steps in plan order and sends
 * end. A raised stop mostly travels as success through the inner calls, until endUpdate() turns it
 * into false and updateDevice() names it stopped. Failures show their box where they occur, so the
 * callers only pass them up.
 */
#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

RunOutcome UpdateEngine::updateDevice()
{
    if (const auto ended = endedAtIdentification())
        return *ended;
    const auto plan = createRomProcessList();
    // Tested before the null check, so that a plan lost to the stop is not reported as planFailed.
    if (shouldExit())
        return RunOutcome::stopped;
    if (!plan)
        return RunOutcome::planFailed;
    listener.planMade(*plan);
    if (plan->steps.empty())
    {
        deviceLink.showInfo(NoticeText::nothingToUpdateTitle, NoticeText::nothingToUpdate,
                            NoticeKind::nothingToDo);
        return RunOutcome::nothingToUpdate;
    }
    const bool approved = listener.approveUpdate(*plan);
    // A stop raised while the question was open outranks either answer.
    if (shouldExit())
        return RunOutcome::stopped;
    if (!approved)
        return RunOutcome::declined;
    if (!applyPlan(*plan))
        return shouldExit() ? RunOutcome::stopped : RunOutcome::failed;
    return RunOutcome::completed;
}

bool UpdateEngine::applyPlan(const UpdatePlan& plan)
{
    // Both counters are set anew here, so a second run on the same engine does not count on from
    // the first.
    totalBytes = plan.totalBytes;
    doneBytes = 0;

    if (!beginUpdate())
        return false;

    // The device needs a moment after entering its update before the first erase; nothing that
    // arrives on the input shortens it.
    if (!shouldExit())
    {
        sleeper.waitStarting(nullptr);
        sleeper.sleep(100);
    }

    // After a failed step the end command is not sent.
    if (romProcedure(plan) != 0)
        return false;
    return endUpdate();
}

bool UpdateEngine::beginUpdate()
{
    // Once the stop is raised nothing is sent; the steps that follow send nothing either.
    if (shouldExit())
        return true;
    const auto status =
        exchangeUpdateCommand(LinkProtocol::beginUpdateCommand, NoticeText::beginUpdateTimeOut);
    if (!status)
        return false;
    // A refusal that comes once the stop is raised shows no box; the true result lets the run go
    // on to endUpdate(), which ends it.
    if (*status == 0 || shouldExit())
        return true;
    if (*status == LinkProtocol::notInVersionUpModeStatus)
        deviceLink.showError(NoticeText::notInVersionUpMode, NoticeKind::notInVersionUpMode);
    else
        deviceLink.showError(NoticeText::transferError, NoticeKind::transferError);
    return false;
}

bool UpdateEngine::endUpdate()
{
    // Unlike in beginUpdate(), the stop gives false here, for true would make updateDevice()
    // report the run as completed.
    if (shouldExit())
        return false;
    const auto status =
        exchangeUpdateCommand(LinkProtocol::endUpdateCommand, NoticeText::endUpdateTimeOut);
    if (!status)
        return false;
    if (*status != 0)
    {
        deviceLink.showError(NoticeText::transferError, NoticeKind::transferError);
        return false;
    }
    deviceLink.showInfo("", NoticeText::updateCompleted, NoticeKind::completed);
    return true;
}

std::optional<int> UpdateEngine::exchangeUpdateCommand(unsigned char command,
                                                       const char* timeOutText)
{
    deviceLink.writeUpdateCommand(command);
    if (!deviceLink.sendAndWaitReply(deviceLink.sentBody(), updateCommandBodyLength,
                                     LinkProtocol::replyPollLimit))
    {
        deviceLink.showError(timeOutText, NoticeKind::timeOut);
        return std::nullopt;
    }
    const int status = deviceLink.replyOutcome();
    // The link's last result is a coded form of the status: 0 stays 0, the not-in-version-up-mode
    // status becomes 2, and other refusals are mapped. The caller still gets the raw status.
    if (status == 0)
        deviceLink.setLastResult(0);
    else if (status == LinkProtocol::notInVersionUpModeStatus)
        deviceLink.setLastResult(2);
    else
        deviceLink.setLastResult(LinkProtocol::resultOfRefusal(status));
    return status;
}

int UpdateEngine::romProcedure(const UpdatePlan& plan)
{
    const auto& steps = plan.steps;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        // The index is shifted to count from 1: with four steps, index 1 is reported as 2 of 4.
        listener.stepStarted({static_cast<int>(i) + 1, static_cast<int>(steps.size()), step});
        int result = 0;
        if (step.type == 0)
            result = update_RomErase(step.address, step.size);
        else if (step.type == 1)
            result = update_RomWrite(step.address, 0, step.data, step.dataSize);
        // The first failing step ends the pass, so stepsCompleted() is reported only when none
        // failed.
        if (result != 0)
            return -1;
    }
    listener.stepsCompleted();
    return 0;
}
