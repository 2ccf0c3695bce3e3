#include "panel/Advice.h"

#include "firmware/FirmwareImages.h"
#include "panel/PanelTexts.h"
#include "update/NoticeTexts.h"

#include <array>
#include <optional>

namespace
{
// Where a text reads "{again}", each front's way to go on is filled in.
constexpr std::string_view again = "{again}";

struct Advice
{
    std::string_view shown;
    // The run the words are for; none: either run.
    std::optional<PanelControls::Worker> run;
    std::string_view words;
};

using Worker = PanelControls::Worker;

constexpr std::array failures{
    Advice{NoticeText::wrongDevice, std::nullopt,
           "The chosen ports lead to another device, and nothing was erased: {again} and choose "
           "the QTR-4's input and output."},
    Advice{NoticeText::notInVersionUpMode, std::nullopt,
           "Nothing was erased. Switch the QTR-4 to its Version-up mode (see its manual), then "
           "{again}."},
    Advice{NoticeText::identificationTimeOut, std::nullopt,
           "The QTR-4 did not answer, and nothing was erased: check that it is switched on and "
           "connected and that the chosen ports are its own, then {again}."},
    Advice{NoticeText::beginUpdateTimeOut, std::nullopt,
           "The QTR-4 did not answer the start of the update, and nothing was erased: check the "
           "cable and the chosen ports, then {again}."},
    Advice{NoticeText::readOrEraseTimeOut, Worker::versionCheck,
           "The QTR-4 stopped answering while its versions were read, and nothing was written: "
           "check the cable, then {again}."},
    Advice{NoticeText::readOrEraseTimeOut, Worker::update,
           "The QTR-4 stopped answering while its versions were read or a region was erased: "
           "check the cable, then {again}. An update that did not finish can simply be run "
           "again."},
    Advice{NoticeText::codePacketTimeOut, std::nullopt,
           "The QTR-4 stopped answering while the firmware was written: check the cable, then "
           "{again}. The device keeps what was written, and the update can simply be run "
           "again."},
    Advice{NoticeText::endUpdateTimeOut, std::nullopt,
           "Every region was written, but the QTR-4 did not confirm the end of the update: check "
           "the cable, then {again} and run the update once more."},
    Advice{NoticeText::transferError, std::nullopt,
           "The QTR-4 refused a message on every attempt: check the cable, then {again}. An "
           "update that did not finish can simply be run again. In a browser on Linux, first "
           "give the MIDI sequencer a larger buffer, as the page's note says."},
    Advice{PanelText::inputWillNotOpen, std::nullopt,
           "Another program holds the input, or the device was unplugged: close that program or "
           "rescan the ports, then {again}."},
    Advice{PanelText::outputWillNotOpen, std::nullopt,
           "Another program holds the output (on Linux, for example a sound server's MIDI "
           "bridge): close it, then {again}."},
};

constexpr std::string_view completed = "The update is complete: the QTR-4 may now be disconnected.";
constexpr std::string_view nothingWritten =
    "The QTR-4 already holds this updater's firmware, and nothing was written: it may now be "
    "disconnected.";
constexpr std::string_view imageAdvice =
    "A firmware image bundled with the updater is missing or changed, and its region is left "
    "alone: reinstall the updater, or reload the web page.";

// How `front` goes on: a run from the panel where one can still start, otherwise a new start.
std::string_view wayOn(AdviceFront front, bool runsLeft)
{
    if (front == AdviceFront::commandLine)
        return "run the command again";
    if (runsLeft)
        return "press \"Version Check\" or \"Execute\" again";
    return front == AdviceFront::page ? "press \"Start again\"" : "start the program again";
}

std::string filledIn(std::string_view words, AdviceFront front, bool runsLeft)
{
    std::string text(words);
    if (const auto at = text.find(again); at != std::string::npos)
        text.replace(at, again.size(), wayOn(front, runsLeft));
    return text;
}

// Whether the end of `ending`'s run leaves "Version Check" or "Execute" to press.
bool leavesARun(const RunEnding& ending)
{
    PanelControls controls;
    controls.workerStarted(ending.run);
    controls.runEnded(ending.run, ending.outcome);
    return controls.versionCheck || controls.execute;
}

std::optional<std::string_view> wordsFor(std::string_view shown, std::optional<Worker> run)
{
    for (const auto& entry : failures)
        if (entry.shown == shown && (!entry.run || !run || entry.run == run))
            return entry.words;
    for (const auto& image : firmwareImages)
        if (shown == image.loadFailedText || shown == image.invalidText)
            return imageAdvice;
    return std::nullopt;
}
} // namespace

std::string lastWordFor(const RunEnding& ending, AdviceFront front)
{
    if (ending.run == Worker::update && ending.outcome == RunOutcome::completed)
        return std::string(completed);
    if (ending.outcome == RunOutcome::nothingToUpdate)
        return std::string(nothingWritten);
    if (ending.outcome == RunOutcome::completed || ending.outcome == RunOutcome::declined ||
        ending.outcome == RunOutcome::stopped)
        return {};
    const auto words = wordsFor(ending.shownText, ending.run);
    return words ? filledIn(*words, front, leavesARun(ending)) : std::string();
}

std::string adviceFor(std::string_view shownText, AdviceFront front)
{
    const auto words = wordsFor(shownText, std::nullopt);
    return words ? filledIn(*words, front, true) : std::string();
}
