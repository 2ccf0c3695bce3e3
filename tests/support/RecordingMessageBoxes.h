#pragma once

#include "platform/MessageBoxes.h"

#include <functional>
#include <mutex>
#include <vector>

namespace testSupport
{
// Records every box and answers it at once, as if the user pressed "OK" straight away.
class RecordingMessageBoxes : public MessageBoxes
{
public:
    struct Box
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String text;

        bool operator==(const Box& other) const
        {
            return icon == other.icon && title == other.title && text == other.text;
        }

        static Box error(const juce::String& text)
        {
            return {juce::MessageBoxIconType::WarningIcon, "ERROR", text};
        }
        static Box info(const juce::String& title, const juce::String& text)
        {
            return {juce::MessageBoxIconType::InfoIcon, title, text};
        }
    };

    static Box error(const juce::String& text) { return Box::error(text); }
    static Box info(const juce::String& title, const juce::String& text)
    {
        return Box::info(title, text);
    }

    void show(juce::MessageBoxIconType icon, const juce::String& title,
              const juce::String& text) override
    {
        const Box box{icon, title, text};
        {
            const std::lock_guard lock(mutex);
            boxes.push_back(box);
        }
        if (onShow)
            onShow(box);
    }

    std::vector<Box> shown() const
    {
        const std::lock_guard lock(mutex);
        return boxes;
    }

    // Runs on the thread that shows the box, after it is recorded (e.g. to hold it open).
    std::function<void(const Box&)> onShow;

private:
    mutable std::mutex mutex;
    std::vector<Box> boxes;
};

void PrintTo(const RecordingMessageBoxes::Box& box, std::ostream* os);
} // namespace testSupport
