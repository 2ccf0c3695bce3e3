#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

struct UpdatePlan;

// The engine asks whether to update on its worker; the command line asks the person on its main
// thread, where Ctrl+C ends a read of standard input. The worker waits for the answer, or for
// its stop.
class MainThreadQuestion
{
public:
    // On the worker: false when the stop was raised before an answer came.
    bool ask(const UpdatePlan& plan, const std::function<bool()>& stopRaised);
    // On the main thread: answers the question waiting, if any, with `answer(plan)`.
    void answerWaiting(const std::function<bool(const UpdatePlan&)>& answer);

private:
    std::mutex lock;
    std::condition_variable answered;
    const UpdatePlan* waiting = nullptr;
    std::optional<bool> reply;
};
