#include "cli/MainThreadQuestion.h"

#include <chrono>

bool MainThreadQuestion::ask(const UpdatePlan& plan, const std::function<bool()>& stopRaised)
{
    std::unique_lock guard(lock);
    waiting = &plan;
    reply.reset();
    while (!reply && !stopRaised())
        answered.wait_for(guard, std::chrono::milliseconds(10));
    waiting = nullptr;
    return reply.value_or(false);
}

void MainThreadQuestion::answerWaiting(const std::function<bool(const UpdatePlan&)>& answer)
{
    const UpdatePlan* plan = nullptr;
    {
        const std::lock_guard guard(lock);
        plan = waiting;
    }
    if (plan == nullptr)
        return;
    // Asked without the lock held: the worker keeps testing its stop meanwhile. Only this thread
    // raises that stop, and only after this returns, so the plan outlives the question.
    const bool yes = answer(*plan);
    {
        const std::lock_guard guard(lock);
        // Answered once: the loop that calls this may come round again before the worker wakes.
        if (waiting == plan)
        {
            reply = yes;
            waiting = nullptr;
        }
    }
    answered.notify_one();
}
