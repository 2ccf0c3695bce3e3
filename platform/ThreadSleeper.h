/*
 * Puts the calling thread to sleep through JUCE for the milliseconds asked.
 */
#pragma once

#include "platform/Sleeper.h"

#include <juce_core/juce_core.h>

class ThreadSleeper : public Sleeper
{
public:
    void sleep(int milliseconds) override { juce::Thread::sleep(milliseconds); }
};
