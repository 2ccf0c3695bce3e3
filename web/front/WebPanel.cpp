/*
 * Turns the page's calls into engine runs and the engine's reports into qtr_show calls. A run goes
 * through startRun, which opens the ports and locks the controls, then the engine's check or
 * update, then runEnded, which reports the outcome and gives controls back. While the engine
 * works, it reports steps, bytes, boxes and the plan through the listener methods at the end.
 * PanelControls decides what is enabled, and showControls has to follow each change to it for the
 * page to see it. runShown marks whether a run is on, which decides when advice is given.
 */
#include "web/front/WebPanel.h"

#include "panel/Advice.h"
#include "panel/DevicePortName.h"
#include "panel/PanelTexts.h"
#include "panel/ProgressBarText.h"
#include "panel/RunStart.h"
#include "platform/ResourceDirectory.h"
#include "presentation/TabbedColumns.h"
#include "update/PlanWords.h"
#include "update/UpdateDuration.h"
#include "web/front/PageImports.h"

#include <chrono>
#include <ctime>

namespace
{
const char* nameOf(PanelControls::Worker worker)
{
    return worker == PanelControls::Worker::update ? "update" : "versionCheck";
}

// Joins with newlines between lines and none at the end: "A" and "B" give "A\nB", and an empty
// list gives an empty string.
std::string linesOf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// In UTC: a local time with its offset would tell where the person is.
std::string utcTimeNow()
{
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
} // namespace

// The engine is declared after the sleeper and the listener it is given, so both exist by the time
// it is built. The stop check reads stopRaised anew at each call, so exit() can take effect in the
// middle of a run.
WebPanel::WebPanel()
    : engine(
          sleeper, [this] { return stopRaised; }, reports)
{
}

void WebPanel::open(const std::string& browser)
{
    transcript.note("start",
                    std::string(QTR_PRODUCT_NAME " " QTR_VERSION " (web page) at ") + utcTimeNow());
    transcript.note("browser", browser);
    rescan();
}

void WebPanel::checkImage(int slot)
{
    engine.loadImage(ResourceDirectory(juce::File(imageFolder)), slot);
}

void WebPanel::imagesIn()
{
    imagesArriving = false;
    showControls();
}

void WebPanel::rescan()
{
    // showLists runs first, so the controls are judged on the ports just listed; both lists need a
    // port for true.
    controls.listsRescanned(showLists());
    showControls();
}

bool WebPanel::showLists()
{
    // Both lists are taken anew before either is judged: the page shows what was listed last.
    const auto inputs = midi.getInputNames();
    const auto outputs = midi.getOutputNames();
    qtr_show_lists();
    return !inputs.isEmpty() && !outputs.isEmpty();
}

void WebPanel::portsChanged()
{
    // Where the window lets a person rescan, a plug event is that rescan; elsewhere (after an
    // update, after a failed identification) only the lists may change.
    if (controls.rescan)
    {
        rescan();
        return;
    }
    showLists();
    showControls();
}

// Returns false with the controls untouched when a port does not open; the caller must then skip
// both the engine and runEnded.
bool WebPanel::startRun(PanelControls::Worker worker, int input, int output)
{
    transcript.note("run", worker == PanelControls::Worker::update ? PanelText::execute
                                                                   : PanelText::versionCheck);
    transcript.portsChosen(portForTranscript(midi.getInputNames(), input),
                           portForTranscript(midi.getOutputNames(), output));
    // A null result means that both ports are open; otherwise it is the text to show.
    if (const char* failure = openPortsForRun(engine.link(), midi, input, output))
    {
        engine.link().showError(failure, NoticeKind::portNotOpened);
        // In qtr4-cli's word for a run whose ports would not open.
        transcript.note("end", "no-port");
        return false;
    }
    controls.workerStarted(worker);
    showControls();
    // Set only once the ports are open: an empty string means a run that has shown no box yet,
    // while no value means no run.
    runShown = std::string();
    return true;
}

void WebPanel::versionCheck(int input, int output)
{
    if (startRun(PanelControls::Worker::versionCheck, input, output))
        runEnded(PanelControls::Worker::versionCheck, engine.checkVersions());
}

void WebPanel::execute(int input, int output)
{
    if (startRun(PanelControls::Worker::update, input, output))
        runEnded(PanelControls::Worker::update, engine.updateDevice());
}

void WebPanel::runEnded(PanelControls::Worker worker, RunOutcome outcome)
{
    transcript.note("end", runOutcomeName(outcome));
    const bool updated =
        worker == PanelControls::Worker::update && outcome == RunOutcome::completed;
    // Taken before the reset below, since the last box's text helps to choose the advice.
    const auto lastWord = lastWordFor({worker, outcome, runShown.value_or("")}, AdviceFront::page);
    runShown.reset();
    // The versions come from the plan agreed to in approveUpdate, so they are passed only for a
    // completed update; a version check or a failed run passes an empty string.
    qtr_run_ended(nameOf(worker), runOutcomeName(outcome),
                  updated ? versionsAfterApprovedPlan.c_str() : "", lastWord.c_str());
    controls.runEnded(worker, outcome);
    showControls();
}

bool WebPanel::approveUpdate(const UpdatePlan& plan)
{
    // Rounded up to whole seconds, so 61.2 s is shown as 62 and a short update never as 0.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(expectedDuration(plan));
    // Stored before the question is asked, and read by runEnded only if the update completes.
    versionsAfterApprovedPlan = versionsAfter(plan);
    return qtr_confirm_update(linesOf(planInWords(plan)).c_str(), plan.totalBytes,
                              static_cast<int>(seconds.count())) != 0;
}

void WebPanel::exit()
{
    // Raised before the wait, so a run still suspended sees the stop; the ports close only after
    // the send under way has ended.
    stopRaised = true;
    engine.link().waitForSendToEnd();
    engine.link().closePorts();
    controls = PanelControls::ended();
    showControls();
}

const char* WebPanel::transcriptText()
{
    // Copied into a member because the page gets a bare pointer, which the next call makes
    // invalid.
    savedText = kept.text();
    return savedText.c_str();
}

std::string WebPanel::portForTranscript(const juce::StringArray& names, int index) const
{
    // An index outside the list, such as -1 for no choice, gives an empty name.
    if (index < 0 || index >= names.size())
        return "";
    // Any other name may be one the person gave a device of theirs.
    const auto name = names[index].toStdString();
    return namesTheDevice(name) ? name : "(not a QTR-4 port)";
}

void WebPanel::showControls()
{
    const bool runsPossible = !imagesArriving;
    // While images arrive, the two run buttons stay off whatever the controls say: lists, rescan
    // and both runs enabled give 1 + 2 + 4 = 7, and 31 once imagesIn has been called.
    const int bits = (controls.inputList ? inputListBit : 0) |
                     (controls.outputList ? outputListBit : 0) | (controls.rescan ? rescanBit : 0) |
                     (controls.versionCheck && runsPossible ? versionCheckBit : 0) |
                     (controls.execute && runsPossible ? executeBit : 0) |
                     (controls.exit ? exitBit : 0);
    qtr_show_controls(bits, controls.noDeviceHint ? 1 : 0);
}

void WebPanel::stepStarted(const UpdateStep& step)
{
    qtr_show_step(stepLabel(step).c_str());
}

void WebPanel::stepsCompleted()
{
    qtr_show_step(PanelText::updateComplete);
}

void WebPanel::bytesWritten(int32_t done, int32_t total)
{
    const double fraction = ProgressBarText::writtenFraction(done, total);
    qtr_show_bytes(fraction, PanelText::byteCount(done, total).c_str(),
                   ProgressBarText::percentage(fraction).c_str());
}

void WebPanel::noticeShown(const Notice& notice)
{
    const bool report = notice.kind == NoticeKind::versionReport;
    const std::string text =
        report ? tabbedColumnsAsPlainText(juce::String(notice.text)).toStdString() : notice.text;
    // A box in a run shows the engine's text alone: what to do follows once the run has ended,
    // from how it ended. A box outside a run says at once.
    const bool inRun = runShown.has_value();
    // Each box replaces the one before, so runEnded sees the last. The raw text is kept, not the
    // version report's plain-text form.
    if (inRun)
        runShown = notice.text;
    const auto advice = inRun ? std::string() : adviceFor(notice.text, AdviceFront::page);
    qtr_show_notice(notice.icon == NoticeIcon::warning ? 1 : 0, notice.title.c_str(), text.c_str(),
                    report ? 1 : 0, advice.c_str());
}
