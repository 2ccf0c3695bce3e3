#include "bench/UpdateRig.h"

#include "app/HelloWorldWindow.h"
#include "bench/OlderFirmwareDevice.h"
#include "bench/ProcessMeters.h"
#include "bench/ShippedResources.h"
#include "ui/MainComponent.h"

namespace
{
MainComponent& panelOf(const juce::DocumentWindow& window)
{
    return *dynamic_cast<MainComponent*>(window.getContentComponent());
}
} // namespace

UpdateRig::UpdateRig(const std::optional<emulator::TimingModel>& timing)
    : bench(timing), resources(shippedResources())
{
    window = std::make_unique<HelloWorldWindow>(Seams{bench.ports, boxes, sleeper, resources});
    // Lets the lists' asynchronous selection of the one port reach the panel.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

UpdateRig::~UpdateRig()
{
    window.reset();
}

void UpdateRig::pressExecute()
{
    startWall = QuietMessageBoxes::Clock::now();
    startCpu = processMeters::cpuTime();
    // Straight to the listener, as a pointer click ends: triggerClick() would also flash the
    // button, and the framework's timer that releases the flash runs until the button is painted
    // while enabled, which "Execute" never is again after an update.
    auto& panel = panelOf(*window);
    panel.buttonClicked(panel.getExecuteButton());
}

bool UpdateRig::hasEnded() const
{
    const bool lastBoxShown = boxes.updateCompleted() || boxes.failure().has_value();
    return lastBoxShown && !panelOf(*window).isThreadRunning();
}

UpdateRig::Outcome UpdateRig::outcome() const
{
    Outcome result;
    result.completed = boxes.updateCompleted();
    result.failure = boxes.failure().value_or(juce::String()).toStdString();
    if (result.completed)
    {
        result.wall =
            std::chrono::duration_cast<std::chrono::microseconds>(boxes.completedAt() - startWall);
        result.cpu = boxes.cpuAtCompletion() - startCpu;
    }
    result.exchanges = exchangesSeen(bench.device);
    result.polls = sleeper.pollCount();
    result.meanPollMicroseconds = sleeper.meanPollMicroseconds();
    result.deviceBusy = bench.device.busyTime();
    return result;
}
