#include "device/LinkProtocol.h"
#include "device/SysExBodyTemplates.h"
#include "update/NoticeTexts.h"
#include "update/UpdateEngine.h"

void UpdateEngine::updateDevice()
{
    if (!shouldExit() && checkID() < 0)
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
    showInfo("Latest Version", NoticeText::nothingToUpdate, NoticeKind::nothingToDo);
}

bool UpdateEngine::applyPlan(const UpdatePlan& plan)
{
    totalBytes = plan.totalBytes;
    doneBytes = 0;

    writeUpdateCommand(LinkProtocol::beginUpdateCommand);
    if (!shouldExit())
    {
        if (!sendAndWaitReply(sendBuffer.data(), updateCommandBodyLength,
                              LinkProtocol::replyPollLimit))
        {
            showError("Time out error(2)", NoticeKind::timeOut);
            return false;
        }
        const int status = replyStatus.load(std::memory_order_acquire);
        if (status == LinkProtocol::notInVersionUpModeStatus)
        {
            lastResult = 2;
            if (!shouldExit())
            {
                showError("Please set the Version-up mode.", NoticeKind::notInVersionUpMode);
                return false;
            }
        }
        else if (status != 0)
        {
            lastResult = LinkProtocol::resultOfRefusal(status);
            if (!shouldExit())
            {
                showError("Transfer error occurred.", NoticeKind::transferError);
                return false;
            }
        }
        else
        {
            lastResult = 0;
        }
    }

    // The device needs a moment after entering its update before the first erase.
    if (!shouldExit())
        sleeper.sleep(100);

    if (romProcedure(plan) != 0)
        return false;

    writeUpdateCommand(LinkProtocol::endUpdateCommand);
    if (shouldExit())
        return false;
    if (!sendAndWaitReply(sendBuffer.data(), updateCommandBodyLength, LinkProtocol::replyPollLimit))
    {
        showError("Time out error(5)", NoticeKind::timeOut);
        return false;
    }
    const int status = replyStatus.load(std::memory_order_acquire);
    if (status != 0)
    {
        lastResult = status == LinkProtocol::notInVersionUpModeStatus
                         ? 2
                         : LinkProtocol::resultOfRefusal(status);
        showError("Transfer error occurred.", NoticeKind::transferError);
        return false;
    }
    lastResult = 0;
    showInfo("", NoticeText::updateCompleted, NoticeKind::completed);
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
