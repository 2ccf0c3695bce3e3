/*
 * Turns the engine's reports into progress text and a stored list of notices. One mutex guards the
 * shared state, so another thread can fetch the notices or the current step while reports arrive.
 * After freeze() the progress callbacks return before touching the stream or the step, while
 * notices are still collected.
 */
#include "cli/ConsoleListener.h"

#include "firmware/FirmwareImages.h"
#include "panel/PanelTexts.h"
#include "panel/ProgressBarText.h"

#include <cstdio>

ConsoleListener::ConsoleListener(std::ostream& progressStream, bool onTerminal,
                                 CommandHooks& commandHooks)
    : progress(progressStream), terminal(onTerminal), hooks(commandHooks)
{
}

void ConsoleListener::stepStarted(const UpdateStep& started)
{
    const std::lock_guard guard(lock);
    if (frozen)
        return;
    step = started;
    if (!terminal)
        progress << stepLabel(started) << ' ' << regionLabel(started.process.region) << std::endl;
}

void ConsoleListener::stepsCompleted()
{
    const std::lock_guard guard(lock);
    if (frozen)
        return;
    step.reset();
    // The rewritten line has no newline of its own; without this the closing text would run on
    // behind it.
    if (lineOpen)
    {
        progress << std::endl;
        lineOpen = false;
    }
    progress << PanelText::updateComplete << std::endl;
}

void ConsoleListener::bytesWritten(int32_t done, int32_t total)
{
    const std::lock_guard guard(lock);
    if (frozen)
        return;
    if (terminal)
    {
        showTerminalProgress(done, total);
        return;
    }
    // The cast truncates: fractions 0.25 and 0.29 both give 2, so the second prints nothing.
    // Starting lastTenth at -1 lets a first report at 0 % through.
    const int tenth = static_cast<int>(ProgressBarText::writtenFraction(done, total) * 10);
    if (tenth == lastTenth)
        return;
    lastTenth = tenth;
    progress << tenth * 10 << " % (" << done << "/" << total << " bytes)" << std::endl;
}

// Expects the caller to hold the lock, which is not recursive.
void ConsoleListener::showTerminalProgress(int32_t done, int32_t total)
{
    const auto now = std::chrono::steady_clock::now();
    // The rate excludes bytes already done at the first report, so that call has rate 0 and shows
    // --:--.
    if (!firstBytesAt)
    {
        firstBytesAt = now;
        bytesAtFirst = done;
    }
    const double seconds = std::chrono::duration<double>(now - *firstBytesAt).count();
    const double rate = seconds > 0 ? (done - bytesAtFirst) / seconds : 0.0;
    const double percent = 100.0 * ProgressBarText::writtenFraction(done, total);
    char left[32] = "--:--";
    if (rate > 0)
    {
        // With 128000 bytes left at 1024 bytes/s this is 125, shown as 2:05.
        const auto remaining = static_cast<long>((total - done) / rate);
        std::snprintf(left, sizeof left, "%ld:%02ld", remaining / 60, remaining % 60);
    }
    char text[160];
    // The carriage return restarts the line; padding and trailing blanks cover leftovers of a
    // longer one.
    std::snprintf(text, sizeof text, "\r%-20s %9d/%d bytes %5.1f %% %8.1f KiB/s %s left  ",
                  step ? (stepLabel(*step) + " " + regionLabel(step->process.region)).c_str() : "",
                  done, total, percent, rate / 1024.0, left);
    progress << text << std::flush;
    lineOpen = true;
}

void ConsoleListener::noticeShown(const Notice& notice)
{
    const std::lock_guard guard(lock);
    seen.push_back(notice);
}

std::vector<Notice> ConsoleListener::notices() const
{
    const std::lock_guard guard(lock);
    return seen;
}

std::optional<UpdateStep> ConsoleListener::currentStep() const
{
    const std::lock_guard guard(lock);
    return step;
}

void ConsoleListener::endProgressLine()
{
    const std::lock_guard guard(lock);
    if (lineOpen)
        progress << std::endl;
    lineOpen = false;
}

void ConsoleListener::freeze()
{
    const std::lock_guard guard(lock);
    frozen = true;
}
