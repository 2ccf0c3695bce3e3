/*
 * Turns reports into labelled, time-stamped lines and hands each to the sink. Every public call
 * takes the lock once, directly or through note(); labelled() and line() rely on it being held.
 * The sink runs under that lock, so a sink that calls back into the transcript would deadlock.
 */
#include "update/Transcript.h"

#include "device/ExchangeText.h"
#include "device/LinkBuffers.h"
#include "device/LinkProtocol.h"
#include "firmware/FirmwareImages.h"

#include <cstdio>

// The clock member is declared before the start time, so it is already set when the start is read
// from it.
Transcript::Transcript(LineSink lineSink, Clock clockToUse)
    : sink(std::move(lineSink)), clock(std::move(clockToUse)), start(clock())
{
}

void Transcript::note(const char* label, const std::string& text)
{
    const std::lock_guard guard(lock);
    labelled(label, text);
}

void Transcript::portsChosen(const std::string& input, const std::string& output)
{
    note("ports", "in=\"" + input + "\" out=\"" + output + "\"");
}

void Transcript::notice(const std::string& title, const std::string& text)
{
    note("notice", title + ": " + text);
}

void Transcript::stepStarted(const UpdateStep& step)
{
    note("step", stepLabel(step) + " " + regionLabel(step.process.region));
}

void Transcript::noticeShown(const Notice& shown)
{
    notice(shown.title, shown.text);
}

void Transcript::requestSent(std::span<const uint8_t> body)
{
    const std::lock_guard guard(lock);
    // The size test guards body[3]. The flag is kept for the reply, which arrives in a separate
    // call.
    readRequested = body.size() > 3 && body[0] == LinkProtocol::makerId &&
                    body[3] == LinkProtocol::directReadCommand;
    const auto described = describeRequest(body);
    // The same request again is the next attempt of one exchange.
    labelled(described == lastRequest ? "retry" : "request", described);
    // Only the previous request is remembered: A, A gives a retry, but A, B, A gives three
    // requests.
    lastRequest = described;
}

void Transcript::replyDecoded(int32_t status)
{
    const std::lock_guard guard(lock);
    // Any other reply, or a non-zero status, is described with an empty span.
    const int read = readRequested && status == 0 ? fs_wp.load() : 0;
    labelled("reply", describeReply(status, {fs_data, static_cast<size_t>(read)}));
}

void Transcript::replyWaitTimedOut(int pollLimit)
{
    const std::lock_guard guard(lock);
    line("time-out after " + std::to_string(pollLimit) + " polls");
}

void Transcript::labelled(const char* label, const std::string& text)
{
    char padded[16];
    // Pads to eight characters, so "step" is followed by four spaces.
    std::snprintf(padded, sizeof padded, "%-7s ", label);
    line(padded + text);
}

void Transcript::line(const std::string& text)
{
    const std::chrono::duration<double> since = clock() - start;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%10.3f ", since.count());
    sink(stamp + text + '\n');
}
