#pragma once

#include "platform/MessageBoxes.h"

#include <chrono>
#include <mutex>
#include <optional>

// Answers every box at once, as a user who presses "OK" straight away, and notes when the
// update's closing box appeared: that moment ends a measured update.
class QuietMessageBoxes : public MessageBoxes
{
public:
    using Clock = std::chrono::steady_clock;

    void show(juce::MessageBoxIconType icon, const juce::String& title,
              const juce::String& text) override;

    bool updateCompleted() const;
    // The first box that was not the closing one, if any (an update that failed).
    std::optional<juce::String> failure() const;
    Clock::time_point completedAt() const;
    std::chrono::microseconds cpuAtCompletion() const;

private:
    mutable std::mutex mutex;
    bool completed = false;
    Clock::time_point completionTime;
    std::chrono::microseconds completionCpu{0};
    std::optional<juce::String> firstFailure;
};
