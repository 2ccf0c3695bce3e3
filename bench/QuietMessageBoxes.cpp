/*
 * Turns the update's message boxes into a record that can be polled. show() returns at once,
 * noting either the completion with its times or the first other box; the getters read under the
 * same mutex, so another thread may ask.
 */
#include "bench/QuietMessageBoxes.h"

#include "bench/ProcessMeters.h"

void QuietMessageBoxes::show(juce::MessageBoxIconType, const juce::String& title,
                             const juce::String& text)
{
    // Both readings precede the lock, so waiting for a reader does not lengthen the measured
    // update.
    const auto now = Clock::now();
    const auto cpu = processMeters::cpuTime();
    const std::lock_guard lock(mutex);
    if (text == "Firmware update completed!")
    {
        completed = true;
        completionTime = now;
        completionCpu = cpu;
    }
    else if (!firstFailure)
    {
        firstFailure = title + ": " + text;
    }
}

bool QuietMessageBoxes::updateCompleted() const
{
    const std::lock_guard lock(mutex);
    return completed;
}

std::optional<juce::String> QuietMessageBoxes::failure() const
{
    const std::lock_guard lock(mutex);
    return firstFailure;
}

// Still the clock's epoch until updateCompleted() is true, so check that first.
QuietMessageBoxes::Clock::time_point QuietMessageBoxes::completedAt() const
{
    const std::lock_guard lock(mutex);
    return completionTime;
}

std::chrono::microseconds QuietMessageBoxes::cpuAtCompletion() const
{
    const std::lock_guard lock(mutex);
    return completionCpu;
}
