#include "platform/ProcessStart.h"

// A system without code of its own needs nothing at start-up: JUCE turns its quit requests into
// the application's ordinary quit.
void ProcessStart::beforeThreads() {}

void ProcessStart::keepMillisecondSleeps() {}

std::unique_ptr<ProcessStart::WhileRunning> ProcessStart::whileRunning()
{
    return nullptr;
}
