#include "platform/ProcessStart.h"
#include "platform/linux/QuitOnSignals.h"

void ProcessStart::beforeThreads()
{
    QuitOnSignals::blockQuitSignals();
}

std::unique_ptr<ProcessStart::WhileRunning> ProcessStart::whileRunning()
{
    return std::make_unique<QuitOnSignals>();
}
