#include "ui/MainComponent.h"

#include "panel/PanelTexts.h"
#include "panel/ProgressBarText.h"

// The update worker: the engine's update, then what its end leaves usable (only "Exit").
void MainComponent::run()
{
    runEnded(PanelControls::Worker::update, engine.updateDevice());
}

void MainComponent::runEnded(PanelControls::Worker worker, RunOutcome outcome)
{
    const juce::MessageManagerLock lock(this);
    if (!lock.lockWasGained())
        return;
    controls.runEnded(worker, outcome);
    showControls();
}

void MainComponent::stepStarted(const UpdateStep& step)
{
    setLabelText(*stepLabel, ::stepLabel(step));
}

void MainComponent::stepsCompleted()
{
    setLabelText(*stepLabel, PanelText::updateComplete);
}

// The bar reads `progress` on the message thread, so it is written under the same lock as the
// counter beside it; the bar repaints only when asked, so it is asked here.
void MainComponent::bytesWritten(int32_t done, int32_t total)
{
    const juce::MessageManagerLock lock(this);
    if (!lock.lockWasGained())
        return;
    progress = ProgressBarText::writtenFraction(done, total);
    byteCountLabel->setText(PanelText::byteCount(done, total), juce::dontSendNotification);
    progressBar->repaint();
}

void MainComponent::noticeShown(const Notice& notice)
{
    const auto icon = notice.icon == NoticeIcon::warning ? juce::MessageBoxIconType::WarningIcon
                                                         : juce::MessageBoxIconType::InfoIcon;
    seams.messageBoxes.show(icon, juce::String(notice.title), juce::String(notice.text));
}

bool MainComponent::approveUpdate(const UpdatePlan&)
{
    return true;
}
