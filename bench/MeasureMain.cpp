// One measurement per process, so that each peak-memory figure belongs to that measurement alone.
// Prints one line of name=value pairs; scripts/bench.sh runs it repeatedly and summarises.

#include "app/HelloWorldWindow.h"
#include "bench/DeviceTimings.h"
#include "bench/ProcessMeters.h"
#include "bench/QuietMessageBoxes.h"
#include "bench/UpdateRig.h"
#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"
#include "platform/VirtualMidiPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace
{
using namespace std::chrono;
using SteadyClock = steady_clock;

double millis(microseconds t)
{
    return static_cast<double>(t.count()) / 1000.0;
}

double millisSince(SteadyClock::time_point start)
{
    return millis(duration_cast<microseconds>(SteadyClock::now() - start));
}

juce::File shippedResources()
{
    return juce::File(QTR_SOURCE_DIR).getChildFile("resources");
}

int reportFailure(const UpdateRig::Outcome& outcome)
{
    std::fprintf(stderr, "update did not complete: %s\n", outcome.failure.toRawUTF8());
    return 1;
}

int wholeUpdateOnInstantDevice()
{
    UpdateRig rig;
    const auto outcome = rig.runUpdate();
    if (!outcome.completed)
        return reportFailure(outcome);
    const double perExchange = millis(outcome.wall) / outcome.exchanges;
    std::printf("wall_ms=%.1f cpu_ms=%.1f exchanges=%d per_exchange_ms=%.4f peak_kib=%ld\n",
                millis(outcome.wall), millis(outcome.cpu), outcome.exchanges, perExchange,
                processMeters::peakResidentKiB());
    return 0;
}

int wholeUpdateOnTimedDevice(const TimingModel& timing)
{
    UpdateRig rig(timing);
    const auto outcome = rig.runUpdate();
    if (!outcome.completed)
        return reportFailure(outcome);
    const double ratio = millis(outcome.wall) / millis(outcome.deviceBusy);
    std::printf("wall_ms=%.1f device_ms=%.1f exchanges=%d ratio=%.4f "
                "host_extra_per_exchange_ms=%.4f\n",
                millis(outcome.wall), millis(outcome.deviceBusy), outcome.exchanges, ratio,
                (millis(outcome.wall) - millis(outcome.deviceBusy)) / outcome.exchanges);
    return 0;
}

// The five loads the panel's constructor makes, timed alone, then the whole window as the
// program opens it.
int startUp()
{
    const ResourceDirectory resources(shippedResources());
    const auto loadStart = SteadyClock::now();
    int loaded = 0;
    for (const auto& image : firmwareImages)
    {
        juce::MemoryBlock block;
        if (MyMacUtility::loadBinaryData(resources, image.name, image.expectedDigest, block) ==
            MyMacUtility::loaded)
            ++loaded;
    }
    const double loadMs = millisSince(loadStart);
    if (loaded != static_cast<int>(firmwareImages.size()))
    {
        std::fprintf(stderr, "only %d images verified\n", loaded);
        return 1;
    }

    VirtualMidiPorts ports;
    QuietMessageBoxes boxes;
    ThreadSleeper sleeper;
    const auto windowStart = SteadyClock::now();
    auto window = std::make_unique<HelloWorldWindow>(Seams{ports, boxes, sleeper, resources});
    const double windowMs = millisSince(windowStart);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
    std::printf("load_ms=%.2f window_ms=%.2f peak_kib=%ld\n", loadMs, windowMs,
                processMeters::peakResidentKiB());
    return 0;
}

// The message loop runs as the program's does; whatever the process does meanwhile is counted.
void printIdleCpu(seconds span)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1000);
    const auto cpuBefore = processMeters::cpuTime();
    const auto wallStart = SteadyClock::now();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(
        static_cast<int>(duration_cast<milliseconds>(span).count()));
    const double cpuMs = millis(processMeters::cpuTime() - cpuBefore);
    const double wallMs = millisSince(wallStart);
    std::printf("idle_cpu_ms=%.1f idle_wall_ms=%.0f idle_cpu_percent=%.3f\n", cpuMs, wallMs,
                100.0 * cpuMs / wallMs);
}

int idleAfterStartUp(seconds span)
{
    VirtualMidiPorts ports;
    QuietMessageBoxes boxes;
    ThreadSleeper sleeper;
    const ResourceDirectory resources(shippedResources());
    auto window = std::make_unique<HelloWorldWindow>(Seams{ports, boxes, sleeper, resources});
    printIdleCpu(span);
    return 0;
}

int idleAfterUpdate(seconds span)
{
    UpdateRig rig;
    const auto outcome = rig.runUpdate();
    if (!outcome.completed)
        return reportFailure(outcome);
    printIdleCpu(span);
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: qtr4-bench-measure update-instant | update-realistic | "
                         "update-bus-ceiling | startup | idle | idle-after-update [seconds]\n");
    return 2;
}

int measure(const juce::String& mode, seconds idleSpan)
{
    if (mode == "update-instant")
        return wholeUpdateOnInstantDevice();
    if (mode == "update-realistic")
        return wholeUpdateOnTimedDevice(deviceTimings::realistic());
    if (mode == "update-bus-ceiling")
        return wholeUpdateOnTimedDevice(deviceTimings::busCeiling());
    if (mode == "startup")
        return startUp();
    if (mode == "idle")
        return idleAfterStartUp(idleSpan);
    if (mode == "idle-after-update")
        return idleAfterUpdate(idleSpan);
    return usage();
}
// The measurements run inside an application object, as the updater's own window does, so that
// the window system is set up exactly as in the shipping program.
class MeasuringApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "QTR-4 updater benchmarks"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        const auto idleSpan = seconds(arguments.size() > 1 ? arguments[1].getIntValue() : 10);
        setApplicationReturnValue(arguments.isEmpty() ? usage() : measure(arguments[0], idleSpan));
        std::fflush(stdout);
        quit();
    }

    void shutdown() override {}
};

juce::JUCEApplicationBase* createMeasuringApplication()
{
    return new MeasuringApplication();
}
} // namespace

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createMeasuringApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
