#include "platform/ProcessStart.h"
#include "platform/linux/QuitOnSignals.h"

void ProcessStart::beforeThreads()
{
    QuitOnSignals::blockQuitSignals();
}

// Linux keeps a sleep's length whether or not the process shows a window.
void ProcessStart::keepMillisecondSleeps() {}

std::unique_ptr<ProcessStart::WhileRunning> ProcessStart::whileRunning()
{
    return std::make_unique<QuitOnSignals>();
}
