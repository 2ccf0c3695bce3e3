// The session's transcript that qtr4-cli writes to its --log file and the web page saves: its
// lines, their times, and the page's bound on what it keeps. Also built for WebAssembly and run
// under Node, as the page runs it.

#include "device/LinkBuffers.h"
#include "emulator/lib/RequestKind.h"
#include "support/ByteHelpers.h"
#include "support/EngineRig.h"
#include "update/KeptTranscript.h"
#include "update/NoticeTexts.h"
#include "update/Transcript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace emulator;
using namespace testSupport;

namespace
{
using Clock = std::chrono::steady_clock;

// A transcript whose clock a test moves on, and the lines it made.
struct TranscriptRig
{
    Clock::time_point now{};
    std::vector<std::string> lines;
    Transcript transcript{[this](const std::string& line) { lines.push_back(line); },
                          [this] { return now; }};
};

const Bytes identityBody{0x7E, 0x00, 0x06, 0x01};
const Bytes beginUpdateBody{0x52, 0x00, 0x6C, 0x01};
const Bytes tagReadBody{0x52, 0x00, 0x6C, 0x60, 0x30, 0x60, 0x7F, 0x7F,
                        0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0xF7};

// The index of the first line at or after `from` that begins with `start` after its time.
size_t lineStarting(const std::vector<std::string>& lines, const std::string& start, size_t from)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].compare(11, start.size(), start) == 0)
            return i;
    return lines.size();
}

double secondsOf(const std::string& line)
{
    return std::stod(line.substr(0, 10));
}
} // namespace

TEST(Transcript, EachLineHasItsSecondsSinceTheStartThenItsLabelInAColumn)
{
    TranscriptRig rig;
    rig.transcript.note("start", "qtr4-cli update");
    rig.now += std::chrono::milliseconds(1500);
    rig.transcript.portsChosen("QTR-4 (emulated)", "QTR-4 (emulated)");
    rig.now += std::chrono::hours(3) + std::chrono::milliseconds(45);
    rig.transcript.note("end", "completed exit=0");

    EXPECT_EQ(rig.lines,
              (std::vector<std::string>{
                  "     0.000 start   qtr4-cli update\n",
                  "     1.500 ports   in=\"QTR-4 (emulated)\" out=\"QTR-4 (emulated)\"\n",
                  " 10801.545 end     completed exit=0\n"}));
}

TEST(Transcript, TheSameRequestAgainIsARetryAndATimeOutSaysItsPolls)
{
    TranscriptRig rig;
    rig.transcript.requestSent(identityBody);
    rig.transcript.replyWaitTimedOut(30000);
    rig.transcript.requestSent(identityBody);
    rig.transcript.replyDecoded(0);
    rig.transcript.requestSent(beginUpdateBody);
    rig.transcript.replyDecoded(11);
    rig.transcript.requestSent(identityBody);

    EXPECT_EQ(rig.lines,
              (std::vector<std::string>{
                  "     0.000 request identity\n", "     0.000 time-out after 30000 polls\n",
                  "     0.000 retry   identity\n", "     0.000 reply   status=0\n",
                  "     0.000 request begin-update\n", "     0.000 reply   status=11\n",
                  "     0.000 request identity\n"}));
}

// Only an accepted read brought bytes: the receive buffer holds nothing for any other reply.
TEST(Transcript, AReplyToAReadGivesTheBytesItBrought)
{
    TranscriptRig rig;
    const Bytes tag{'1', '.', '1', '0'};
    std::copy(tag.begin(), tag.end(), fs_data);
    fs_wp = static_cast<int32_t>(tag.size());

    rig.transcript.requestSent(tagReadBody);
    rig.transcript.replyDecoded(0);
    rig.transcript.requestSent(tagReadBody);
    rig.transcript.replyDecoded(255);
    rig.transcript.requestSent(beginUpdateBody);
    rig.transcript.replyDecoded(0);
    fs_wp = 0;

    EXPECT_EQ(rig.lines, (std::vector<std::string>{
                             "     0.000 request direct-read address=0x3FFFE0 length=4\n",
                             "     0.000 reply   status=0 data=31 2E 31 30\n",
                             "     0.000 retry   direct-read address=0x3FFFE0 length=4\n",
                             "     0.000 reply   status=255\n", "     0.000 request begin-update\n",
                             "     0.000 reply   status=0\n"}));
}

TEST(Transcript, StepsAndNoticesInTheWordsTheFrontsShow)
{
    TranscriptRig rig;
    UpdateStep erase{2, 4, {}};
    erase.process.type = 0;
    erase.process.region = RomRegion::Dsp;
    UpdateStep write{3, 4, {}};
    write.process.type = 1;
    write.process.region = RomRegion::Cpld;
    rig.transcript.stepStarted(erase);
    rig.transcript.stepStarted(write);
    rig.transcript.noticeShown(
        {NoticeIcon::warning, "ERROR", "Time out error(4)", NoticeKind::timeOut});

    EXPECT_EQ(rig.lines,
              (std::vector<std::string>{"     0.000 step    2/4 Erasing... DSP\n",
                                        "     0.000 step    3/4 Writing... CPLD\n",
                                        "     0.000 notice  ERROR: Time out error(4)\n"}));
}

// A whole update of every region against the emulated device, one code packet lost on its way:
// the lines come in the order of the exchanges, at the times of the engine's polls.
TEST(Transcript, AWholeUpdateInTheOrderOfItsExchanges)
{
    EngineRig engine;
    engine.installImages();
    engine.device.setFaults(RequestKind::CodePacket, {.dropRequests = 1});
    std::vector<std::string> lines;
    Transcript transcript([&lines](const std::string& line) { lines.push_back(line); },
                          [&engine] {
                              return Clock::time_point{} +
                                     std::chrono::milliseconds(engine.sleeper.sleptMilliseconds);
                          });
    engine.reports.setTranscript(&transcript);

    ASSERT_EQ(engine.updateDevice(), RunOutcome::completed);

    // Each in turn, after the one before.
    size_t at = 0;
    for (const std::string& expected : std::initializer_list<std::string>{
             "request identity", "reply   status=0", "request direct-read address=",
             "reply   status=0 data=31 2E 30 30", "request begin-update", "reply   status=0",
             "step    1/10 Erasing...", "request erase address=", "reply   status=0",
             "step    2/10 Writing...", "request code-packet address=", "time-out after 1000 polls",
             "retry   code-packet address=", "reply   status=0", "request end-update",
             "reply   status=0", "notice  : " + std::string(NoticeText::updateCompleted)})
    {
        at = lineStarting(lines, expected, at);
        ASSERT_LT(at, lines.size()) << "no \"" << expected << "\" in its place";
    }
    EXPECT_EQ(at, lines.size() - 1) << "the notice ends the update";
    // The lost packet is sent again once its 1000 polls of 1 ms have passed.
    const size_t timeOut = lineStarting(lines, "time-out", 0);
    EXPECT_NEAR(secondsOf(lines[timeOut]) - secondsOf(lines[timeOut - 1]), 1.0, 0.0005);
    EXPECT_EQ(lines[timeOut - 1].substr(19), lines[timeOut + 1].substr(19)) << "the same packet";
    for (const auto& line : lines)
        EXPECT_TRUE(line.size() > 11 && line[6] == '.' && line[10] == ' ' && line.back() == '\n')
            << line;
}

namespace
{
std::string keptText(size_t first, size_t latest, int lineCount)
{
    KeptTranscript kept(first, latest);
    for (int i = 1; i <= lineCount; ++i)
        kept.add("line " + std::to_string(i) + "\n");
    return kept.text();
}
} // namespace

TEST(KeptTranscript, KeepsEveryLineThatFitsThenTheFirstAndTheLatest)
{
    EXPECT_EQ(keptText(2, 3, 0), "");
    EXPECT_EQ(keptText(2, 3, 5), "line 1\nline 2\nline 3\nline 4\nline 5\n");
    EXPECT_EQ(keptText(2, 3, 6),
              "line 1\nline 2\n       ... skipped 1 lines\nline 4\nline 5\nline 6\n");
    EXPECT_EQ(keptText(2, 3, 1000),
              "line 1\nline 2\n       ... skipped 995 lines\nline 998\nline 999\nline 1000\n");
}
