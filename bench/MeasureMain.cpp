// One measurement per process, so that each peak-memory figure belongs to that measurement alone.
// Everything but the start-up runs on the framework's own message loop, as in the program.
// Prints one line of name=value pairs; scripts/bench.sh runs it repeatedly and summarises.

#include "app/HelloWorldWindow.h"
#include "app/RunApplication.h"
#include "bench/CliUpdateRig.h"
#include "bench/ProcessMeters.h"
#include "bench/QuietMessageBoxes.h"
#include "bench/ShippedResources.h"
#include "bench/UpdateRig.h"
#include "bench/WhenReady.h"
#include "emulator/lib/DeviceTimings.h"
#include "emulator/transport/VirtualMidiPorts.h"
#include "firmware/FirmwareImages.h"
#include "firmware/MyMacUtility.h"
#include "platform/ProcessStart.h"
#include "platform/ResourceDirectory.h"
#include "platform/ThreadSleeper.h"
#include "ui/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// The update run pauses 100 ms before its first erase; that pause is no exchange's doing.
constexpr double pauseBeforeFirstEraseMs = 100.0;

void printInstantUpdate(const UpdateRig::Outcome& outcome)
{
    const double perExchange = millis(outcome.wall) / outcome.exchanges;
    const double perExchangeWithoutPause =
        (millis(outcome.wall) - pauseBeforeFirstEraseMs) / outcome.exchanges;
    std::printf("wall_ms=%.1f cpu_ms=%.1f exchanges=%d per_exchange_ms=%.4f "
                "per_exchange_without_pause_ms=%.4f polls_per_exchange=%.3f mean_poll_us=%.1f "
                "peak_kib=%ld\n",
                millis(outcome.wall), millis(outcome.cpu), outcome.exchanges, perExchange,
                perExchangeWithoutPause, static_cast<double>(outcome.polls) / outcome.exchanges,
                outcome.meanPollMicroseconds, processMeters::peakResidentKiB());
}

void printTimedUpdate(const UpdateRig::Outcome& outcome)
{
    const double ratio = millis(outcome.wall) / millis(outcome.deviceBusy);
    std::printf("wall_ms=%.1f device_ms=%.1f exchanges=%d ratio=%.4f "
                "host_extra_per_exchange_ms=%.4f polls_per_exchange=%.3f mean_poll_us=%.1f\n",
                millis(outcome.wall), millis(outcome.deviceBusy), outcome.exchanges, ratio,
                (millis(outcome.wall) - millis(outcome.deviceBusy)) / outcome.exchanges,
                static_cast<double>(outcome.polls) / outcome.exchanges,
                outcome.meanPollMicroseconds);
}

// The five loads the panel's constructor makes, timed alone, then the whole window as the
// program opens it.
int startUp()
{
    const ResourceDirectory resources(shippedResources());
    const auto loadStart = SteadyClock::now();
    const auto loadCpuStart = processMeters::cpuTime();
    int loaded = 0;
    for (const auto& image : firmwareImages)
    {
        juce::MemoryBlock block;
        if (MyMacUtility::loadBinaryData(resources, image.name, image.expectedDigest, block) ==
            MyMacUtility::loaded)
            ++loaded;
    }
    const double loadMs = millisSince(loadStart);
    // Beside the wall time: on a busy machine the difference is time spent waiting for a CPU.
    const double loadCpuMs = millis(processMeters::cpuTime() - loadCpuStart);
    if (loaded != static_cast<int>(firmwareImages.size()))
    {
        std::fprintf(stderr, "only %d images verified\n", loaded);
        return 1;
    }

    emulator::VirtualMidiPorts ports;
    QuietMessageBoxes boxes;
    ThreadSleeper sleeper;
    const auto windowStart = SteadyClock::now();
    auto window = std::make_unique<HelloWorldWindow>(Seams{ports, boxes, sleeper, resources});
    const double windowMs = millisSince(windowStart);
    // Lets the window appear and paint before the peak is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
    std::printf("load_ms=%.2f load_cpu_ms=%.2f window_ms=%.2f peak_kib=%ld\n", loadMs, loadCpuMs,
                windowMs, processMeters::peakResidentKiB());
    return 0;
}

// A measurement that runs on the framework's message loop and says when it is done.
class Measurement
{
public:
    using Done = std::function<void(int exitCode)>;
    virtual ~Measurement() = default;
    virtual void start(Done done) = 0;
};

// Counts the CPU the whole process uses over a span of the message loop, after a settling second.
class IdleSpan
{
public:
    IdleSpan(seconds spanToMeasure, std::function<void()> thenDo)
        : span(spanToMeasure), then(std::move(thenDo))
    {
        settle = std::make_unique<WhenReady>([] { return true; }, [this] { begin(); }, 1000);
    }

private:
    void begin()
    {
        cpuBefore = processMeters::cpuTime();
        switchesBefore = processMeters::contextSwitches();
        wallStart = SteadyClock::now();
        // One wake-up at the end; the span is divided by the wall time that actually passed.
        measure = std::make_unique<WhenReady>([] { return true; }, [this] { finish(); },
                                              static_cast<int>(milliseconds(span).count()));
    }

    void finish()
    {
        const double cpuMs = millis(processMeters::cpuTime() - cpuBefore);
        const double wallMs = millisSince(wallStart);
        std::printf("idle_cpu_ms=%.1f idle_wall_ms=%.0f idle_cpu_percent=%.3f ", cpuMs, wallMs,
                    100.0 * cpuMs / wallMs);
        const auto switchesAfter = processMeters::contextSwitches();
        if (switchesBefore && switchesAfter)
            std::printf("idle_wakeups_per_s=%.1f\n",
                        static_cast<double>(*switchesAfter - *switchesBefore) * 1000.0 / wallMs);
        else
            std::printf("idle_wakeups_per_s=unavailable\n");
        then();
    }

    seconds span;
    std::function<void()> then;
    std::unique_ptr<WhenReady> settle;
    std::unique_ptr<WhenReady> measure;
    microseconds cpuBefore{0};
    std::optional<long> switchesBefore;
    SteadyClock::time_point wallStart;
};

class UpdateMeasurement : public Measurement
{
public:
    using Printer = std::function<void(const UpdateRig::Outcome&)>;

    UpdateMeasurement(std::optional<emulator::TimingModel> timing, Printer printOutcome,
                      std::optional<seconds> idleAfterwards = std::nullopt)
        : rig(timing), print(std::move(printOutcome)), idleSpan(idleAfterwards)
    {
    }

    void start(Done done) override
    {
        finished = std::move(done);
        rig.pressExecute();
        // Only notices the end: the update's times are taken when its last box appears.
        ended = std::make_unique<WhenReady>([this] { return rig.hasEnded(); }, [this] { report(); },
                                            20);
    }

private:
    void report()
    {
        const auto outcome = rig.outcome();
        if (!outcome.completed)
        {
            std::fprintf(stderr, "update did not complete: %s\n", outcome.failure.c_str());
            finished(1);
            return;
        }
        if (print)
            print(outcome);
        if (!idleSpan)
        {
            finished(0);
            return;
        }
        idle = std::make_unique<IdleSpan>(*idleSpan, [this] { finished(0); });
    }

    UpdateRig rig;
    Printer print;
    std::optional<seconds> idleSpan;
    Done finished;
    std::unique_ptr<WhenReady> ended;
    std::unique_ptr<IdleSpan> idle;
};

// The panel as the program builds it; on screen in its window, or alone, off screen, which leaves
// out what the window system's peer does on its own.
class IdleAfterStartUp : public Measurement
{
public:
    IdleAfterStartUp(seconds span, bool onScreen)
        : resources(shippedResources()), idleSpan(span), shown(onScreen)
    {
    }

    void start(Done done) override
    {
        const Seams seams{ports, boxes, sleeper, resources};
        if (shown)
            window = std::make_unique<HelloWorldWindow>(seams);
        else
            panel = std::make_unique<MainComponent>(seams);
        idle = std::make_unique<IdleSpan>(idleSpan, [done] { done(0); });
    }

private:
    emulator::VirtualMidiPorts ports;
    QuietMessageBoxes boxes;
    ThreadSleeper sleeper;
    ResourceDirectory resources;
    seconds idleSpan;
    bool shown;
    std::unique_ptr<HelloWorldWindow> window;
    std::unique_ptr<MainComponent> panel;
    std::unique_ptr<IdleSpan> idle;
};

int usage()
{
    std::fprintf(
        stderr,
        "usage: qtr4-bench-measure update-instant | update-realistic | "
        "update-bus-ceiling | cli-update-instant | cli-update-realistic | cli-silent-device | "
        "startup | idle | "
        "idle-off-screen | idle-after-update [seconds]\n");
    return 2;
}

std::unique_ptr<Measurement> measurementFor(const juce::String& mode, seconds idleSpan)
{
    if (mode == "update-instant")
        return std::make_unique<UpdateMeasurement>(std::nullopt, printInstantUpdate);
    if (mode == "update-realistic")
        return std::make_unique<UpdateMeasurement>(deviceTimings::realistic(), printTimedUpdate);
    if (mode == "update-bus-ceiling")
        return std::make_unique<UpdateMeasurement>(deviceTimings::busCeiling(), printTimedUpdate);
    if (mode == "idle")
        return std::make_unique<IdleAfterStartUp>(idleSpan, true);
    if (mode == "idle-off-screen")
        return std::make_unique<IdleAfterStartUp>(idleSpan, false);
    if (mode == "idle-after-update")
        return std::make_unique<UpdateMeasurement>(std::nullopt, nullptr, idleSpan);
    return nullptr;
}

// The measurements run inside an application object, as the updater's own window does, so that
// the window system is set up exactly as in the shipping program.
class MeasuringApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "QTR-4 updater benchmarks"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();
        const auto mode = arguments.isEmpty() ? juce::String() : arguments[0];
        const auto idleSpan = seconds(arguments.size() > 1 ? arguments[1].getIntValue() : 10);
        if (mode == "startup")
            return finish(startUp());
        measurement = measurementFor(mode, idleSpan);
        if (measurement == nullptr)
            return finish(usage());
        measurement->start([this](int exitCode) { finish(exitCode); });
    }

    void shutdown() override { measurement.reset(); }

private:
    void finish(int exitCode)
    {
        std::fflush(stdout);
        setApplicationReturnValue(exitCode);
        quit();
    }

    std::unique_ptr<Measurement> measurement;
};

// How long a silent device takes to give "Time out error(1)": the identification's one wait of
// 30000 polls, on the shipping sleeper, as `qtr4-cli update --yes` meets it.
int measureSilentDevice()
{
    CliUpdateRig rig(std::nullopt);
    emulator::ReplyFaults silent;
    silent.dropRequests = 1;
    rig.device().setFaults(emulator::RequestKind::Identity, silent);
    const auto outcome = rig.run();
    if (outcome.failure.find("Time out error(1)") == std::string::npos)
    {
        std::fprintf(stderr, "the silent device did not time out: %s\n", outcome.failure.c_str());
        return 1;
    }
    std::printf("wall_ms=%.1f polls=%lld mean_poll_us=%.1f\n", millis(outcome.wall),
                static_cast<long long>(outcome.polls), outcome.meanPollMicroseconds);
    std::fflush(stdout);
    return 0;
}

// The command line's update runs as qtr4-cli does: from a plain main, with no application object
// and no message loop.
std::optional<int> measureCliUpdate(const std::string& mode)
{
    if (mode == "cli-silent-device")
        return measureSilentDevice();
    std::optional<emulator::TimingModel> timing;
    if (mode == "cli-update-realistic")
        timing = deviceTimings::realistic();
    else if (mode != "cli-update-instant")
        return std::nullopt;

    CliUpdateRig rig(timing);
    const auto outcome = rig.run();
    if (!outcome.completed)
    {
        std::fprintf(stderr, "update did not complete: %s\n", outcome.failure.c_str());
        return 1;
    }
    if (timing)
        printTimedUpdate(outcome);
    else
        printInstantUpdate(outcome);
    std::fflush(stdout);
    return 0;
}

juce::JUCEApplicationBase* createMeasuringApplication()
{
    return new MeasuringApplication();
}
} // namespace

int main(int argc, char* argv[])
{
#if JUCE_WINDOWS
    // As the updater starts on Windows: its timer must not be throttled while it runs hidden, and
    // the poll sleeps measured here are the ones it takes. On Linux the updater's start hands the
    // quit signals to a watcher thread of its own, which the idle figures would count.
    ProcessStart::beforeThreads();
#endif
    if (argc > 1)
        if (const auto exitCode = measureCliUpdate(argv[1]))
            return *exitCode;
    juce::JUCEApplicationBase::createInstance = &createMeasuringApplication;
    return runJuceApplication(argc, argv);
}
