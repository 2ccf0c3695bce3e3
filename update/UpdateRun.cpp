#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

void UpdateEngine::updateDevice()
{
    if (!shouldExit() && deviceLink.checkID() < 0)
        return;
    std::optional<UpdatePlan> plan;
    if (!shouldExit())
    {
        plan = createRomProcessList();
        if (!plan)
            return;
    }
    if (!plan || plan->steps.empty())
    {
        reportNothingToUpdate();
        return;
    }
    applyPlan(*plan);
}

void UpdateEngine::reportNothingToUpdate()
{
    deviceLink.showInfo("Latest Version", NoticeText::nothingToUpdate, NoticeKind::nothingToDo);
}

bool UpdateEngine::applyPlan(const UpdatePlan& plan)
{
    totalBytes = plan.totalBytes;
    doneBytes = 0;

    deviceLink.writeUpdateCommand(LinkProtocol::beginUpdateCommand);
    if (!shouldExit())
    {
        if (!deviceLink.sendAndWaitReply(deviceLink.sentBody(), updateCommandBodyLength,
                                         LinkProtocol::replyPollLimit))
        {
            deviceLink.showError("Time out error(2)", NoticeKind::timeOut);
            return false;
        }
        const int status = deviceLink.replyOutcome();
        if (status == LinkProtocol::notInVersionUpModeStatus)
        {
            deviceLink.setLastResult(2);
            if (!shouldExit())
            {
                deviceLink.showError("Please set the Version-up mode.",
                                     NoticeKind::notInVersionUpMode);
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
    }

    // The device needs a moment after entering its update before the first erase.
    if (!shouldExit())
    {
        sleeper.waitStarting();
        sleeper.sleep(100);
    }

    if (romProcedure(plan) != 0)
        return false;

    deviceLink.writeUpdateCommand(LinkProtocol::endUpdateCommand);
    if (shouldExit())
        return false;
    if (!deviceLink.sendAndWaitReply(deviceLink.sentBody(), updateCommandBodyLength,
                                     LinkProtocol::replyPollLimit))
    {
        deviceLink.showError("Time out error(5)", NoticeKind::timeOut);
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
