#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

RunOutcome UpdateEngine::updateDevice()
{
    if (const auto ended = endedAtIdentification())
        return *ended;
    const auto plan = createRomProcessList();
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

    if (romProcedure(plan) != 0)
        return false;
    return endUpdate();
}

bool UpdateEngine::beginUpdate()
{
    deviceLink.writeUpdateCommand(LinkProtocol::beginUpdateCommand);
    if (shouldExit())
        return true;
    if (!deviceLink.sendAndWaitReply(deviceLink.sentBody(), updateCommandBodyLength,
                                     LinkProtocol::replyPollLimit))
    {
        deviceLink.showError(NoticeText::beginUpdateTimeOut, NoticeKind::timeOut);
        return false;
    }
    const int status = deviceLink.replyOutcome();
    if (status == LinkProtocol::notInVersionUpModeStatus)
    {
        deviceLink.setLastResult(2);
        if (!shouldExit())
        {
            deviceLink.showError(NoticeText::notInVersionUpMode, NoticeKind::notInVersionUpMode);
            return false;
        }
    }
    else if (status != 0)
    {
        deviceLink.setLastResult(LinkProtocol::resultOfRefusal(status));
        if (!shouldExit())
        {
            deviceLink.showError(NoticeText::transferError, NoticeKind::transferError);
            return false;
        }
    }
    else
    {
        deviceLink.setLastResult(0);
    }
    // A stop raised meanwhile: the steps that follow send nothing.
    return true;
}

bool UpdateEngine::endUpdate()
{
    deviceLink.writeUpdateCommand(LinkProtocol::endUpdateCommand);
    if (shouldExit())
        return false;
    if (!deviceLink.sendAndWaitReply(deviceLink.sentBody(), updateCommandBodyLength,
                                     LinkProtocol::replyPollLimit))
    {
        deviceLink.showError(NoticeText::endUpdateTimeOut, NoticeKind::timeOut);
        return false;
    }
    const int status = deviceLink.replyOutcome();
    if (status != 0)
    {
        deviceLink.setLastResult(status == LinkProtocol::notInVersionUpModeStatus
                                     ? 2
                                     : LinkProtocol::resultOfRefusal(status));
        deviceLink.showError(NoticeText::transferError, NoticeKind::transferError);
        return false;
    }
    deviceLink.setLastResult(0);
    deviceLink.showInfo("", NoticeText::updateCompleted, NoticeKind::completed);
    return true;
}

int UpdateEngine::romProcedure(const UpdatePlan& plan)
{
    const auto& steps = plan.steps;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        listener.stepStarted({static_cast<int>(i) + 1, static_cast<int>(steps.size()), step});
        int result = 0;
        if (step.type == 0)
            result = update_RomErase(step.address, step.size);
        else if (step.type == 1)
            result = update_RomWrite(step.address, 0, step.data, step.dataSize);
        if (result != 0)
            return -1;
    }
    listener.stepsCompleted();
    return 0;
}
