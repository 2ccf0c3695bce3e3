#include "bench/UpdateRig.h"

#include "app/HelloWorldWindow.h"
#include "bench/ProcessMeters.h"
#include "emulator/lib/VirtualDeviceLink.h"
#include "ui/MainComponent.h"

namespace
{
// Finer than the 1 ms poll, so that the emulator's own clock adds next to nothing to a reply.
constexpr auto clockTick = std::chrono::microseconds(100);

MainComponent& panelOf(juce::DocumentWindow& window)
{
    return *dynamic_cast<MainComponent*>(window.getContentComponent());
}

void pumpUntil(const std::function<bool()>& done)
{
    while (!done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}
} // namespace

UpdateRig::UpdateRig(const std::optional<TimingModel>& timing)
    : device(olderFirmwareEverywhere()),
      resources(juce::File(QTR_SOURCE_DIR).getChildFile("resources"))
{
    connectToVirtualPorts(device, ports);
    if (timing)
    {
        device.setTiming(*timing);
        clock = std::make_unique<RealTimeClock>(device, clockTick);
    }
    window = std::make_unique<HelloWorldWindow>(Seams{ports, boxes, sleeper, resources});
    // Lets the lists' asynchronous selection of the one port reach the panel.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

UpdateRig::~UpdateRig()
{
    window.reset();
    clock.reset();
}

DeviceSettings UpdateRig::olderFirmwareEverywhere()
{
    DeviceSettings settings;
    for (auto& [region, tag] : settings.factoryTags)
        tag = versionTag("0.01");
    return settings;
}

int UpdateRig::exchangesSeen() const
{
    const auto counters = device.counters();
    int total = 0;
    for (const int requests : counters.requests)
        total += requests;
    return total;
}

UpdateRig::Outcome UpdateRig::runUpdate()
{
    auto& panel = panelOf(*window);
    const auto startWall = QuietMessageBoxes::Clock::now();
    const auto startCpu = processMeters::cpuTime();
    const auto startBusy = device.busyTime();

    panel.getExecuteButton()->triggerClick();
    pumpUntil([&] { return panel.isThreadRunning() || boxes.failure().has_value(); });
    pumpUntil([&] { return !panel.isThreadRunning(); });

    Outcome outcome;
    outcome.completed = boxes.updateCompleted();
    outcome.failure = boxes.failure().value_or(juce::String());
    if (outcome.completed)
    {
        outcome.wall =
            std::chrono::duration_cast<std::chrono::microseconds>(boxes.completedAt() - startWall);
        outcome.cpu = boxes.cpuAtCompletion() - startCpu;
    }
    outcome.exchanges = exchangesSeen();
    outcome.deviceBusy = device.busyTime() - startBusy;
    return outcome;
}
