#include "emulator/lib/RequestKind.h"
#include "support/EngineRig.h"
#include "update/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testSupport;

namespace
{
bool isStepLine(const std::string& line)
{
    return line.find(" step ") != std::string::npos;
}
} // namespace

// Stopped during its first write, the engine runs through the remaining steps without sending
// anything: the front hears of them, the transcript writes none of them.
TEST(TranscribingListener, WritesNoStepThatStartsOnceTheStopIsRaised)
{
    EngineRig rig;
    rig.installImages();
    std::vector<std::string> lines;
    Transcript transcript([&lines](const std::string& line) { lines.push_back(line); });
    rig.reports.setTranscript(&transcript);
    const auto settle = rig.sleeper.beforeEachSleep;
    rig.sleeper.beforeEachSleep = [&](long long sleep)
    {
        settle(sleep);
        if (rig.device.counters().requestsOf(emulator::RequestKind::CodePacket) > 0)
            rig.stopRaised = true;
    };

    EXPECT_EQ(rig.updateDevice(), RunOutcome::stopped);

    const auto written = std::count_if(lines.begin(), lines.end(), isStepLine);
    EXPECT_EQ(written, 2) << "the first erase and the first write";
    EXPECT_GT(rig.steps.size(), static_cast<size_t>(written)) << "the front heard of the rest";
}
