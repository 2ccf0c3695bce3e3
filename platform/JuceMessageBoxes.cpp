#include "platform/JuceMessageBoxes.h"

#include "presentation/TabbedMessageBox.h"

#include <atomic>
#include <memory>

namespace
{
void showNow(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    // AlertWindow's text layout draws a tab as one fixed width, or none at all under Wine; a text
    // with tabs means columns, which its own box lines up.
    if (text.containsChar('\t'))
    {
        TabbedMessageBox box(icon, title, text, MessageBoxes::okButtonText);
        box.runModalLoop();
        return;
    }
    juce::AlertWindow::showMessageBox(icon, title, text, MessageBoxes::okButtonText, nullptr);
}

struct PendingBox
{
    std::atomic<bool> abandoned{false};
    juce::WaitableEvent dismissed;
};
} // namespace

void JuceMessageBoxes::show(juce::MessageBoxIconType icon, const juce::String& title,
                            const juce::String& text)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        showNow(icon, title, text);
        return;
    }

    auto pending = std::make_shared<PendingBox>();
    juce::MessageManager::callAsync(
        [pending, icon, title, text]
        {
            if (!pending->abandoned)
                showNow(icon, title, text);
            pending->dismissed.signal();
        });

    // The stop is raised only on the message thread, which then cannot be showing this box: a
    // stop seen here means the box has not started, and it never will.
    while (!pending->dismissed.wait(10))
    {
        if (juce::Thread::currentThreadShouldExit())
        {
            pending->abandoned = true;
            return;
        }
    }
}
