/*
 * Takes one command line from its arguments to an exit code. After parsing, a command object finds
 * and opens the ports, loads the images and hands the engine's work to a worker thread, while the
 * calling thread polls for a stop request and answers the confirmation question. The engine's
 * notices, gathered by the listener, decide which outcome the run gets. Results build up in one
 * JSON document along the way, and a single closing method prints the message, the advice, the
 * log's last entry and that document. The worker has ended before any result it wrote is read.
 */
#include "cli/CliRun.h"

#include "cli/CliOptions.h"
#include "cli/ConsoleListener.h"
#include "cli/ExitCodes.h"
#include "cli/MainThreadQuestion.h"
#include "cli/PortChoice.h"
#include "cli/TranscriptFile.h"
#include "device/DeviceFirmData.h"
#include "firmware/FirmwareImages.h"
#include "panel/Advice.h"
#include "panel/RunStart.h"
#include "presentation/TabbedColumns.h"
#include "update/PlanText.h"
#include "update/TranscribingListener.h"
#include "update/UpdateEngine.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
std::vector<std::string> namesOf(const juce::StringArray& names)
{
    std::vector<std::string> result;
    for (const auto& name : names)
        result.push_back(name.toStdString());
    return result;
}

// The engine's worker: one task at a time, stopped like the window's update worker.
class Worker : public juce::Thread
{
public:
    // The task is replaced only between runs: onWorker() leaves no thread running when it returns,
    // so assigning `task` never races with run().
    Worker() : juce::Thread("SysExThread") {}
    void run() override { task(); }
    std::function<void()> task;
};

// How a command ended. The name is a string literal, so the bare pointer stays valid; it goes into
// the JSON and the log as it stands.
struct Outcome
{
    const char* name;
    std::string message;
    int exitCode;
    // Set when the message has already been printed, so that finish() doesn't print it twice; it
    // still reaches the log and the JSON.
    bool alreadyShown = false;
};

// What a failure notice means for the exit code; null for notices that end nothing.
const char* outcomeOf(NoticeKind kind, int& exitCode)
{
    switch (kind)
    {
    case NoticeKind::wrongDevice:
        exitCode = ExitCode::wrongDevice;
        return "wrong-device";
    case NoticeKind::notInVersionUpMode:
        exitCode = ExitCode::notInVersionUpMode;
        return "not-in-version-up-mode";
    case NoticeKind::timeOut:
        exitCode = ExitCode::timeOut;
        return "time-out";
    case NoticeKind::transferError:
        exitCode = ExitCode::transferError;
        return "transfer-error";
    // The exit code is left untouched here, so a caller may use it only when the returned name is
    // not null.
    default:
        return nullptr;
    }
}

// An empty juce::var is written as null in JSON, which keeps "not known" apart from an empty
// string.
juce::var textOrNull(const std::optional<std::string>& text)
{
    return text ? juce::var(juce::String(*text)) : juce::var();
}

// One command's run, used once. It is also the listener's hooks, through which the versions, the
// plan and the request for approval come back.
class CommandRun : private CommandHooks
{
public:
    // The lambdas use `engine` and `worker` before those members are constructed. That works
    // because they only capture `this`; neither may be called until the constructor is done.
    CommandRun(CliEnvironment& environmentToUse, const CliOptions& optionsToUse)
        : env(environmentToUse), options(optionsToUse),
          logFile(options.logFile ? std::make_unique<TranscriptFile>(*options.logFile) : nullptr),
          transcript(logFile ? &logFile->transcript() : nullptr),
          listener(options.json ? env.err : env.out, env.terminal, *this),
          reports(
              listener, [this] { return engine.shouldExit(); }, transcript),
          engine(
              env.sleeper, [this] { return worker.threadShouldExit(); }, reports)
    {
        // The fields start out as null or empty so that the JSON has them even when the command
        // ends early, for example with no port found.
        document->setProperty("command", commandName());
        document->setProperty("input", juce::var());
        document->setProperty("output", juce::var());
        document->setProperty("versions", juce::Array<juce::var>());
        document->setProperty("plan", juce::var());
        document->setProperty("interruptedRegion", juce::var());
        document->setProperty("interruptedStep", juce::var());
    }

    int run()
    {
        if (logFile != nullptr && !logFile->isOpen())
            return finish(
                {"usage", "Can't write the log file " + *options.logFile + ".", ExitCode::usage});
        if (transcript != nullptr)
            transcript->note("start", std::string("qtr4-cli ") + commandName());
        // Listing ends here, before any port is opened, waited for or any image loaded.
        if (options.command == CliOptions::Command::ports)
            return listPorts();
        if (const auto problem = openPorts())
            return finish(*problem);
        engine.loadImages(env.resources);
        // Only the notices present at this point become warnings. They don't stop the command;
        // those raised later, during the run, decide its outcome instead.
        for (const auto& notice : listener.notices())
            warnings.add(juce::String(notice.text));
        for (const auto& warning : warnings)
            env.err << warning << std::endl;
        return finish(options.command == CliOptions::Command::check ? check() : update());
    }

private:
    const char* commandName() const
    {
        switch (options.command)
        {
        case CliOptions::Command::ports:
            return "ports";
        case CliOptions::Command::check:
            return "check";
        // Only `update` gets here: runCli() answers `help` before a CommandRun exists.
        default:
            return "update";
        }
    }

    // With --json the readable text moves to the error stream, so that a script reading the output
    // finds just the document that finish() writes. The constructor makes the same choice for the
    // listener.
    std::ostream& text() { return options.json ? env.err : env.out; }

    int listPorts()
    {
        const auto inputs = namesOf(env.midi.getInputNames());
        const auto outputs = namesOf(env.midi.getOutputNames());
        if (!options.json)
            env.out << portListing(inputs, outputs) << "(* the name holds \"" << deviceNameMark
                    << "\")" << std::endl;
        const auto describe = [](const std::vector<std::string>& names)
        {
            juce::Array<juce::var> list;
            for (size_t i = 0; i < names.size(); ++i)
            {
                // The object is reference counted; the var made from it below becomes its owner,
                // so it needs no delete.
                auto* port = new juce::DynamicObject();
                port->setProperty("index", static_cast<int>(i));
                port->setProperty("name", juce::String(names[i]));
                port->setProperty("qtr4", namesTheDevice(names[i]));
                list.add(juce::var(port));
            }
            return list;
        };
        document->setProperty("inputs", describe(inputs));
        document->setProperty("outputs", describe(outputs));
        return finish({"ports-listed", "", ExitCode::done});
    }

    // Picks and opens both ports, waiting for them up to --wait seconds.
    std::optional<Outcome> openPorts()
    {
        // With a wait of 0 the deadline has passed by the first check, so the ports are looked for
        // exactly once. With 1 second they are looked for about five times, 250 ms apart, the last
        // time at or just after the deadline.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(options.waitSeconds);
        for (;;)
        {
            // Both lists are read afresh on each turn, because an index means something only
            // within the list it was picked from. Both ports must be found in the same turn.
            const auto inputs = namesOf(env.midi.getInputNames());
            const auto outputs = namesOf(env.midi.getOutputNames());
            const auto input = pickPort(inputs, options.input, "input");
            const auto output = pickPort(outputs, options.output, "output");
            if (input.index && output.index)
                return openPicked(inputs[static_cast<size_t>(*input.index)], *input.index,
                                  outputs[static_cast<size_t>(*output.index)], *output.index);
            if (stopRequested())
            {
                interrupted = true;
                return interruption();
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                // Names whichever side is missing, and both when neither was found: the input's
                // problem, then "; " and the output's.
                std::string problem = input.index ? output.problem : input.problem;
                if (!input.index && !output.index)
                    problem += "; " + output.problem;
                env.err << "qtr4-cli: " << problem << std::endl << portListing(inputs, outputs);
                return Outcome{"no-port", problem, ExitCode::noPort, true};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    std::optional<Outcome> openPicked(const std::string& inputName, int input,
                                      const std::string& outputName, int output)
    {
        // Recorded before the ports are opened, so that a failure to open them still shows which
        // ones were chosen.
        document->setProperty("input", juce::String(inputName));
        document->setProperty("output", juce::String(outputName));
        if (transcript != nullptr)
            transcript->portsChosen(inputName, outputName);
        if (const char* problem = openPortsForRun(engine.link(), env.midi, input, output))
            return Outcome{"no-port", problem, ExitCode::noPort};
        return std::nullopt;
    }

    // An unset callback means that nobody can ask for a stop; calling it unchecked would throw if
    // it is an empty std::function.
    bool stopRequested() const { return env.stopRequested && env.stopRequested(); }

    // Runs `task` on the worker; a stop request stops it as closing the window does: the stop
    // is raised, nothing more is sent, and the worker is waited for. False when stopped.
    bool onWorker(std::function<void()> task)
    {
        // A stop that came while the ports were opened or the images loaded is caught here, before
        // the worker starts, so the engine's task never begins.
        if (stopRequested())
            interrupted = true;
        if (interrupted)
            return false;
        worker.task = std::move(task);
        worker.startThread();
        // The 10 ms wait sets the pace of this loop: a waiting question or a stop request is
        // noticed within about that time. Typing the answer blocks the loop, which is why
        // confirmed() looks for a stop itself.
        while (!worker.waitForThreadToExit(10))
        {
            question.answerWaiting([this](const UpdatePlan& plan) { return confirmed(plan); });
            if (!interrupted && stopRequested())
            {
                interrupted = true;
                // The listener is frozen before the worker is told to stop, since interruption()
                // reads the current step from it afterwards.
                listener.freeze();
                worker.signalThreadShouldExit();
                engine.link().waitForSendToEnd();
                // The second wait has no time limit. The task writes to a local variable of
                // check() or update() by reference, so returning while it still runs would leave
                // it writing to a dead stack frame.
                if (!worker.waitForThreadToExit(2000))
                    worker.waitForThreadToExit(-1);
                break;
            }
        }
        return !interrupted;
    }

    // A run that failed, in the words of the engine's notice; without one the stop was raised,
    // which keeps the engine quiet.
    Outcome failure()
    {
        // The first notice that stands for a failure wins; others, such as warnings from loading
        // the images, give a null name and are passed over.
        for (const auto& notice : listener.notices())
        {
            int exitCode = ExitCode::done;
            if (const char* name = outcomeOf(notice.kind, exitCode))
                return Outcome{name, notice.text, exitCode};
        }
        return interruption();
    }

    // Also used when no step was under way, as while waiting for the ports; the message is then
    // just "Interrupted." and the region and step stay null in the JSON. Stopped at step 3 of 10
    // with type 0, it reads "Interrupted while erasing", the region's label and "(step 3/10)".
    Outcome interruption()
    {
        listener.endProgressLine();
        const auto step = listener.currentStep();
        std::string message = "Interrupted";
        if (step)
        {
            const std::string region = regionLabel(step->process.region);
            message +=
                std::string(step->process.type == 0 ? " while erasing " : " while writing ") +
                region + " (step " + std::to_string(step->number) + "/" +
                std::to_string(step->count) + ")";
            document->setProperty("interruptedRegion", juce::String(region));
            document->setProperty("interruptedStep", juce::String(stepLabel(*step)));
        }
        if (step)
            message += "; run the update again to finish it";
        return {"interrupted", message + ".", ExitCode::interrupted};
    }

    Outcome check()
    {
        RunOutcome ran{};
        if (!onWorker([&] { ran = engine.checkVersions(); }))
            return interruption();
        // Set only when the engine's run came back without a stop; lastWord() takes its advice
        // from it.
        ranOutcome = ran;
        if (ran != RunOutcome::completed || !report)
            return failure();
        if (!options.json)
            env.out << tabbedColumnsAsPlainText(report->text()) << std::endl;
        return {"versions-read", report->text().toStdString(), ExitCode::done};
    }

    // Keeps the report for check(), which reads it once the worker has ended and so needs no lock.
    void versionsRead(const VersionReport& read) override
    {
        report = read;
        juce::Array<juce::var> versions;
        for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
            versions.add(version(firmwareImages[slot].region,
                                 read.deviceVersion(static_cast<int>(slot)).toStdString(),
                                 read.imageVersion(static_cast<int>(slot)).toStdString()));
        document->setProperty("versions", versions);
    }

    static juce::var version(int region, const std::optional<std::string>& device,
                             const std::string& image)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("region", juce::String(regionLabel(region)));
        entry->setProperty("device", textOrNull(device));
        entry->setProperty("image", juce::String(image));
        return juce::var(entry);
    }

    Outcome update()
    {
        RunOutcome ran{};
        if (!onWorker([&] { ran = engine.updateDevice(); }))
            return interruption();
        ranOutcome = ran;
        // Closes the progress line first, so that the notice printed by ended() starts on a line
        // of its own.
        listener.endProgressLine();
        switch (ran)
        {
        case RunOutcome::nothingToUpdate:
            return ended("nothing-to-do", NoticeKind::nothingToDo);
        case RunOutcome::declined:
            return {"declined", "Update not confirmed.", ExitCode::declined};
        case RunOutcome::completed:
            return ended("completed", NoticeKind::completed);
        default:
            return failure();
        }
    }

    // On a terminal the person answers (on the main thread); otherwise, or with --yes, the
    // command line was the answer.
    bool approveUpdate(const UpdatePlan& plan) override
    {
        if (!env.terminal || options.yes)
            return true;
        // The worker waits here while onWorker()'s loop puts the question to the user through
        // confirmed(). The lambda lets the wait be given up once the worker is told to stop.
        return question.ask(plan, [this] { return worker.threadShouldExit(); });
    }

    // A run that ended well, in the words of the engine's notice; without one the stop was
    // raised, which keeps the engine quiet.
    Outcome ended(const char* name, NoticeKind kind)
    {
        for (const auto& notice : listener.notices())
        {
            if (notice.kind != kind)
                continue;
            // Printed here because finish() prints the message only for exit codes other than
            // `done`.
            text() << notice.text << std::endl;
            return {name, notice.text, ExitCode::done};
        }
        return interruption();
    }

    void planMade(const UpdatePlan& plan) override
    {
        text() << planText(plan) << std::flush;
        juce::Array<juce::var> versions;
        juce::Array<juce::var> regions;
        for (const auto& entry : plan.regions)
        {
            // A tag that could not be read becomes null, not a version made from whatever the
            // field holds.
            const auto device = entry.deviceTagRead
                                    ? std::optional(tagText(entry.deviceTag).toStdString())
                                    : std::nullopt;
            const auto image = tagText(entry.imageTag).toStdString();
            versions.add(version(entry.region, device, image));
            // "versions" lists every region of the plan, but the plan's own "regions" only those
            // that will be rewritten.
            if (!entry.rewritten)
                continue;
            RomRegionSpan span;
            findRomRegion(entry.region, span);
            auto* planned = new juce::DynamicObject();
            planned->setProperty("region", juce::String(regionLabel(entry.region)));
            planned->setProperty("address", static_cast<int>(span.address));
            planned->setProperty("size", static_cast<int>(span.size));
            planned->setProperty("bytes", static_cast<int>(plannedBytes(plan, entry.region)));
            planned->setProperty("device", textOrNull(device));
            planned->setProperty("image", juce::String(image));
            regions.add(juce::var(planned));
        }
        document->setProperty("versions", versions);
        auto* planned = new juce::DynamicObject();
        planned->setProperty("regions", regions);
        // juce::var has no constructor for size_t, so the count is cast to pick the int one.
        planned->setProperty("steps", static_cast<int>(plan.steps.size()));
        planned->setProperty("totalBytes", plan.totalBytes);
        document->setProperty("plan", juce::var(planned));
    }

    bool confirmed(const UpdatePlan& plan)
    {
        text() << "Update the device (" << plan.totalBytes << " bytes)? [y/N] " << std::flush;
        std::string answer;
        // The end of the input counts as a no. So does a stop raised while the answer was awaited,
        // even after a "y"; onWorker() then sees the same request in the same turn, and the run
        // ends as interrupted, not declined.
        if (!std::getline(env.in, answer) || stopRequested())
            return false;
        // Anything but a clear yes declines: " YES " becomes "yes" and is accepted, an empty line
        // is not.
        const auto lowered = juce::String(answer).trim().toLowerCase();
        return lowered == "y" || lowered == "yes";
    }

    // Every path through run() ends here. It must be called once only, as it writes the log's
    // "end" entry and the whole JSON document.
    int finish(const Outcome& outcome)
    {
        listener.endProgressLine();
        const std::string advice = lastWord(outcome);
        if (outcome.exitCode != ExitCode::done && !outcome.alreadyShown && !outcome.message.empty())
            env.err << outcome.message << std::endl;
        if (!advice.empty())
            env.err << advice << std::endl;
        if (transcript != nullptr)
            transcript->note("end", std::string(outcome.name) + " exit=" +
                                        std::to_string(outcome.exitCode) + " " + outcome.message);
        if (options.json)
        {
            document->setProperty("outcome", outcome.name);
            document->setProperty("message", juce::String(outcome.message));
            document->setProperty("advice",
                                  advice.empty() ? juce::var() : juce::var(juce::String(advice)));
            document->setProperty("warnings", warnings);
            document->setProperty("exitCode", outcome.exitCode);
            env.out << juce::JSON::toString(juce::var(document.get())) << std::endl;
        }
        return outcome.exitCode;
    }

    // The last word after `outcome`: from the run's end where the engine ran one to its end,
    // otherwise (a port that would not open) from the text alone.
    std::string lastWord(const Outcome& outcome) const
    {
        if (!ranOutcome)
            return adviceFor(outcome.message, AdviceFront::commandLine);
        // `ports` never sets `ranOutcome`, so anything other than a check is an update here.
        const auto run = options.command == CliOptions::Command::check
                             ? PanelControls::Worker::versionCheck
                             : PanelControls::Worker::update;
        return lastWordFor({run, *ranOutcome, outcome.message}, AdviceFront::commandLine);
    }

    CliEnvironment& env;
    // Refers to the options held by runCli(), which must outlive this object.
    const CliOptions& options;
    // The order of these members matters, as they are constructed from top to bottom: the
    // transcript lies inside the log file, and the listener, the reports and the worker must exist
    // before the engine that uses them.
    std::unique_ptr<TranscriptFile> logFile;
    // Null without a log file, so each use is checked first.
    Transcript* transcript;
    ConsoleListener listener;
    TranscribingListener reports;
    Worker worker;
    UpdateEngine engine;
    juce::DynamicObject::Ptr document{new juce::DynamicObject()};
    juce::StringArray warnings;
    // Set only on the calling thread and never cleared: once it is true, onWorker() starts nothing
    // more.
    bool interrupted = false;
    MainThreadQuestion question;
    std::optional<VersionReport> report;
    // How the engine's run ended, once it has.
    std::optional<RunOutcome> ranOutcome;
};
} // namespace

int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment)
{
    const auto parsed = parseOptions(arguments);
    if (!parsed.options)
    {
        environment.err << "qtr4-cli: " << parsed.error << std::endl
                        << "Try 'qtr4-cli --help'." << std::endl;
        return ExitCode::usage;
    }
    // Answered before a CommandRun is built, so help needs neither a log file nor any port.
    if (parsed.options->command == CliOptions::Command::help)
    {
        environment.out << usageText();
        return ExitCode::done;
    }
    CommandRun run(environment, *parsed.options);
    return run.run();
}
