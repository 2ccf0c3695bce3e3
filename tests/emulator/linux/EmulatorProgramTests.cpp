#include "emulator/lib/EmulatorOptions.h"

#include <gtest/gtest.h>

#include <optional>

using namespace emulator;

using namespace std::chrono_literals;

namespace
{
juce::String parse(const juce::String& commandLine, EmulatorOptions& options)
{
    // Tokens are split at spaces, except within double quotes; an empty command line gives no
    // arguments and so tests the defaults.
    return parseEmulatorOptions(juce::StringArray::fromTokens(commandLine, " ", "\""), options);
}

struct ProgramRun
{
    juce::String output;
    juce::uint32 exitCode;
};

// Runs the emulator program with one option to its end; nothing when it would not start or end.
std::optional<ProgramRun> runEmulatorWith(const juce::String& option)
{
    juce::ChildProcess program;
    if (!program.start(juce::StringArray{QTR_EMULATOR_PROGRAM, option},
                       juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return std::nullopt;
    // Output is drained before the wait, because a child that fills its pipe would block and never
    // exit. The read lasts until the child closes its output, so the option passed must make the
    // program end by itself; the ten-second limit counts only from then on.
    auto output = program.readAllProcessOutput();
    if (!program.waitForProcessToFinish(10000))
        return std::nullopt;
    return ProgramRun{output, program.getExitCode()};
}
} // namespace

TEST(EmulatorOptionsTest, DefaultsAreASupportedDeviceInVersionUpModeWithTags100)
{
    EmulatorOptions options;
    ASSERT_EQ(parse("", options), "");
    EXPECT_TRUE(options.settings.versionUpMode);
    EXPECT_EQ(options.settings.familyByte, 108);
    EXPECT_EQ(options.settings.factoryTags.at(RomRegion::Cpld), versionTag("1.00"));
    EXPECT_EQ(options.portName, "QTR-4 (emulated)");
    EXPECT_TRUE(options.watchStdin);
}

TEST(EmulatorOptionsTest, SetsModeTagsFaultsTimingAndDump)
{
    EmulatorOptions options;
    // A fault option takes a request name, a value and in some cases a count. "end=5,1" means
    // status 5 for one reply, while "erase=250" gives no count and so delays every reply by 250
    // ms.
    ASSERT_EQ(parse("--normal-mode --tag system=2.10 --tag dsp=erased --family 109 "
                    "--drop-replies code=3 --delay erase=250 --status end=5,1 "
                    "--other-device identity=always --pull-cable-after 10 "
                    "--wire-bytes-per-second 3125 --program-ms-per-packet 4 --dump flash.bin "
                    "--no-stdin --raw-midi hw:fmidi,0",
                    options),
              "");
    EXPECT_FALSE(options.settings.versionUpMode);
    EXPECT_EQ(options.settings.factoryTags.at(RomRegion::System), versionTag("2.10"));
    EXPECT_EQ(options.settings.factoryTags.at(RomRegion::Dsp), erasedTag);
    EXPECT_EQ(options.settings.familyByte, 109);
    const auto& faults = options.faults;
    EXPECT_EQ(faults[indexOf(RequestKind::CodePacket)].dropReplies, 3);
    EXPECT_EQ(faults[indexOf(RequestKind::Erase)].delayReplies, ReplyFaults::always);
    EXPECT_EQ(faults[indexOf(RequestKind::Erase)].delay, 250ms);
    EXPECT_EQ(faults[indexOf(RequestKind::EndUpdate)].forceStatus, 1);
    EXPECT_EQ(faults[indexOf(RequestKind::EndUpdate)].status, 5);
    EXPECT_EQ(faults[indexOf(RequestKind::Identity)].answerAsOtherDevice, ReplyFaults::always);
    EXPECT_EQ(options.pullCableAfterPackets, 10);
    EXPECT_EQ(options.settings.timing.wireBytesPerSecond, 3125.0);
    EXPECT_EQ(options.settings.timing.programTimePerPacket, 4ms);
    EXPECT_EQ(options.dumpFile.getFileName(), "flash.bin");
    EXPECT_FALSE(options.watchStdin);
    EXPECT_EQ(options.rawMidiDevice, "hw:fmidi,0");
}

TEST(EmulatorOptionsTest, FaultsAfterAnAtStartAtThatRequest)
{
    EmulatorOptions options;
    ASSERT_EQ(parse("--delay code=9,1 --at code=10 --delay code=4000,1 --at code=30 "
                    "--status code=255,1 --accept-rewrites",
                    options),
              "");
    EXPECT_EQ(options.faults[indexOf(RequestKind::CodePacket)].delay, 9ms);
    ASSERT_EQ(options.laterFaults.size(), 2u);
    EXPECT_EQ(options.laterFaults[0].nthRequest, 10);
    EXPECT_EQ(options.laterFaults[0].faults.delay, 4000ms);
    EXPECT_EQ(options.laterFaults[0].faults.forceStatus, 0);
    EXPECT_EQ(options.laterFaults[1].nthRequest, 30);
    EXPECT_EQ(options.laterFaults[1].faults.status, 0xFF);
    EXPECT_EQ(options.laterFaults[1].faults.delayReplies, 0);
    EXPECT_TRUE(options.settings.acceptsSameBytesAgain);
}

TEST(EmulatorOptionsTest, RejectsWhatItCannotUse)
{
    for (const auto* commandLine :
         {"--frobnicate", "--tag", "--tag pcie=1.00", "--tag system=1.0", "--family 300",
          "--drop-replies nothing=1", "--drop-replies code", "--status read=x", "--delay erase=-1",
          "--raw-midi", "--at code=0", "--at code", "--at code=3 --delay erase=5"})
    {
        EmulatorOptions options;
        EXPECT_NE(parse(commandLine, options), "") << commandLine;
    }
}

TEST(EmulatorProgramTest, WithoutAnAlsaSequencerSaysSoAndFails)
{
    // Where a sequencer exists the program has no reason to fail and may keep running, which would
    // leave runEmulatorWith() waiting for its output to end.
    if (juce::File("/dev/snd/seq").exists())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    const auto run = runEmulatorWith("--no-stdin");
    ASSERT_TRUE(run);
    EXPECT_NE(run->exitCode, 0u);
    EXPECT_TRUE(run->output.contains("cannot create the virtual MIDI ports: no ALSA sequencer"))
        << run->output;
}

TEST(EmulatorProgramTest, ABadOptionIsAUsageError)
{
    const auto run = runEmulatorWith("--frobnicate");
    ASSERT_TRUE(run);
    // Exit code 2 is set apart for usage errors. No skip is needed here, since a bad option must
    // be refused whether or not there is a sequencer.
    EXPECT_EQ(run->exitCode, 2u);
    EXPECT_TRUE(run->output.contains("unknown option: --frobnicate")) << run->output;
    EXPECT_TRUE(run->output.contains("usage: qtr4-emulator")) << run->output;
}
