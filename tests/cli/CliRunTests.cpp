/*
 * Runs the command line inside the test process and checks what a user or a script would see of
 * it: exit code, standard output, standard error, the JSON document and the log. A test installs
 * the images, makes the emulated device, perhaps gives it faults, and then calls runCli, which
 * wires the virtual ports and string streams into a CliEnvironment. Afterwards it compares the
 * texts, and where it matters also the device's regions and the frames it was sent. Interruptions
 * go through the shared flag stopRequested, which the run polls through a callback. Two tables of
 * cases cover the outcomes and the advice that follows them.
 */
#include "cli/CliRun.h"
#include "cli/ExitCodes.h"
#include "device/SysExCodecs.h"
#include "panel/Advice.h"
#include "presentation/TabbedColumns.h"
#include "support/UpdateFixture.h"
#include "update/NoticeTexts.h"

#include <atomic>
#include <sstream>
#include <thread>

using namespace emulator;
using namespace testSupport;

namespace
{
using Worker = PanelControls::Worker;

// The last word after a run that ended as `outcome` on `message`.
std::string lastWord(Worker run, RunOutcome outcome, const char* message)
{
    // The expected advice is taken from lastWordFor rather than spelled out, so tests that use
    // this check which run, outcome and message the advice belongs to. The wording itself is held
    // in full by the LastWordCase table.
    return lastWordFor({run, outcome, message}, AdviceFront::commandLine);
}
} // namespace

// The command line run in-process against the emulated QTR-4 behind virtual ports, with the
// shipped images beside it.
class CliRunTest : public UpdateFixture
{
public:
    // For the outcome table's arrangements.
    using UpdateFixture::device;
    using UpdateFixture::makeDevice;
    using UpdateFixture::ports;
    using UpdateFixture::resourceDirectory;
    using UpdateFixture::settingsWithImageTags;

protected:
    // What a finished run leaves behind, with both streams captured whole and kept apart.
    struct Run
    {
        int exitCode;
        std::string out;
        std::string err;
    };

    // The input is all that the run can read: once it is used up, or at once when it is empty,
    // reading meets the end of the stream. By default the run is told that it is not on a
    // terminal.
    Run runCli(std::vector<std::string> arguments, bool terminal = false,
               const std::string& input = {})
    {
        std::istringstream in(input);
        return runCliReading(std::move(arguments), terminal, in);
    }

    // Takes any stream, so that a test can act at the very moment the run reads from it, as
    // InterruptedAtThePromptBeginsNothing does.
    Run runCliReading(std::vector<std::string> arguments, bool terminal, std::istream& in)
    {
        std::ostringstream out;
        std::ostringstream err;
        // The values are matched to the members by position, so their order must follow
        // CliEnvironment's. The last one reads stopRequested anew at each call, which lets a test
        // raise the flag while the run is under way.
        CliEnvironment environment{
            ports, sleeper,  resourceDirectory.resources(),          out, err,
            in,    terminal, [this] { return stopRequested.load(); }};
        // The :: is needed: without it the name would find the fixture's own runCli.
        const int exitCode = ::runCli(arguments, environment);
        // Callers look at the device and its frames next, so the ports are left to come to rest
        // before the result is returned.
        ports.waitUntilIdle();
        return {exitCode, out.str(), err.str()};
    }

    // Puts 0.01 in place of each tag the default settings hold, so that an update finds each of
    // the five regions out of date. The loop binds by reference; a copy would leave the settings
    // unchanged.
    static DeviceSettings olderFirmwareEverywhere()
    {
        DeviceSettings settings;
        for (auto& [region, tag] : settings.factoryTags)
            tag = versionTag("0.01");
        return settings;
    }

    // Compares each image slot with the device's region for it. The checks do not stop at the
    // first mismatch, so one failing run names each file that differs. Needs a device, so it comes
    // after makeDevice.
    void expectEveryRegionHoldsItsImage()
    {
        for (int slot = 0; slot < imageSlots; ++slot)
        {
            const auto image = shippedImage(slot);
            const auto check = device->regionHolds(
                regionOfSlot[static_cast<size_t>(slot)],
                {static_cast<const uint8_t*>(image.getData()), image.getSize()});
            EXPECT_TRUE(check.passed)
                << fileOfSlot[static_cast<size_t>(slot)] << ": " << check.problem;
        }
    }

    // The image slot of a region as the report names it.
    static int slotNamed(const std::string& name)
    {
        // Slots are numbered in this order, which is not the order of the report: UPDATER comes
        // first there but is slot 2 here, and DSP is slot 3. An unknown name gives imageSlots,
        // which is no valid slot.
        const std::array<std::string, imageSlots> names{"BOOT", "MAIN", "UPDATER", "DSP", "CPLD"};
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    // Atomic because it is raised from other threads than the one that polls it. It stays raised
    // until it is lowered, so a test that runs again after an interruption must reset it first.
    std::atomic<bool> stopRequested{false};
};

TEST_F(CliRunTest, UpdateWritesEveryRegionByteForByte)
{
    // With each region out of date the plan has five regions of two steps, an erase and a write,
    // hence the "1/10" below.
    installImages();
    makeDevice(olderFirmwareEverywhere());

    const auto run = runCli({"update", "--yes"});

    EXPECT_EQ(run.exitCode, ExitCode::done) << run.err;
    // The new version is left out of the expected text, so this check does not depend on which
    // version the image carries.
    EXPECT_NE(run.out.find("Update plan:\n  UPDATER  0.01 -> "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1/10 Erasing... UPDATER\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("100 % ("), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("Complete!\n" + std::string(NoticeText::updateCompleted) + "\n"))
        << run.out;
    // The completion message ends standard output, while standard error holds the advice and
    // nothing else.
    EXPECT_EQ(run.err,
              lastWord(Worker::update, RunOutcome::completed, NoticeText::updateCompleted) + "\n");
    expectEveryRegionHoldsItsImage();
    // The bytes alone would not show that the update was closed; the device must also have left
    // its updating state.
    EXPECT_FALSE(device->isUpdating());
}

// The plan stands before the update as the web page's confirmation shows it, byte for byte.
TEST_F(CliRunTest, UpdatePrintsThePlanFirst)
{
    // The region named here, DSP, gets an older tag and the others get their image's. MAIN is
    // written in any case, without its tag being read, so the plan has two regions and four steps,
    // and its total is 1048576 + 634880 = 1683456 bytes.
    installImages();
    makeDevice(settingsWithImageTags({RomRegion::Dsp}));

    const auto run = runCli({"update", "--yes"});

    EXPECT_EQ(run.exitCode, ExitCode::done) << run.err;
    EXPECT_TRUE(run.out.starts_with("Update plan:\n"
                                    "  UPDATER  1.32 -> 1.32  unchanged\n"
                                    "  BOOT     1.10 -> 1.10  unchanged\n"
                                    "  MAIN     (not read) -> 2.04  write 1048576 bytes\n"
                                    "  DSP      0.01 -> 1.07  write 634880 bytes\n"
                                    "  CPLD     1.01 -> 1.01  unchanged\n"
                                    "Total: 2 regions, 1683456 bytes\n"
                                    "1/4 Erasing... MAIN\n"))
        << run.out;
}

// The exit code and the window's text of each outcome.
struct OutcomeCase
{
    // Also becomes the end of the test's name, so it must be unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    // Runs after the images are installed and before the run. It may change the settings, from
    // which the test then makes the device, or make the device itself, after which changes to the
    // settings have no effect.
    std::function<void(CliRunTest&, DeviceSettings&)> arrange;
    std::vector<std::string> arguments;
    int exitCode;
    std::string stdoutEnd; // the end of stdout; empty: not looked at
    // Compared whole, unlike stdoutEnd, so an extra line on standard error fails the case.
    std::string stderrText;
};

// The message on standard error, and the last word after it.
std::string withAdvice(const char* message, Worker run, RunOutcome outcome)
{
    // Two lines, the message first. The message also goes into lastWord, since the advice is
    // chosen by run, outcome and message together.
    return std::string(message) + "\n" + lastWord(run, outcome, message) + "\n";
}

// GoogleTest finds this by the argument's type and prints the case's name; without it a failure
// would show the bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the table's parameter to the fixture. The cases are handed the fixture as a CliRunTest, so
// they can use just what that class makes public.
class CliOutcomeTest : public CliRunTest, public testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(CliOutcomeTest, ExitsWithItsCodeAndTheWindowsText)
{
    const auto& c = GetParam();
    installImages();
    auto settings = settingsWithImageTags({RomRegion::Dsp});
    // Each case starts from the same ground, with images installed and only DSP's tag older, and
    // changes what it needs.
    c.arrange(*this, settings);
    // A case that sets faults has already made its device, and one that wants no QTR-4 port has
    // filled the optional itself; making another here would undo either arrangement.
    if (!device)
        makeDevice(settings);

    const auto run = runCli(c.arguments);

    EXPECT_EQ(run.exitCode, c.exitCode);
    // Any text ends with the empty string, so a case with an empty stdoutEnd passes here whatever
    // was printed.
    EXPECT_TRUE(run.out.ends_with(c.stdoutEnd)) << run.out;
    EXPECT_EQ(run.err, c.stderrText);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliOutcomeTest,
    testing::Values(
        OutcomeCase{
            "NothingToUpdate",
            [](CliRunTest& fixture, DeviceSettings& s)
            {
                // Replaces the prepared settings, in which DSP is older. Matching tags are not
                // enough for an empty plan, because MAIN is written whatever the device holds.
                s = fixture.settingsWithImageTags();
                // Without its image, System is left alone like any other region.
                fixture.resourceDirectory.path().getChildFile("K905MAIN.BIN").deleteFile();
            },
            {"update", "--yes"},
            ExitCode::done,
            std::string(NoticeText::nothingToUpdate) + "\n",
            lastWord(Worker::update, RunOutcome::nothingToUpdate, NoticeText::nothingToUpdate) +
                "\n"},
        OutcomeCase{
            "WrongDevice",
            [](CliRunTest&, DeviceSettings& s) { s.familyByte = 0x6D; },
            {"update", "--yes"},
            ExitCode::wrongDevice,
            "",
            withAdvice(NoticeText::wrongDevice, Worker::update, RunOutcome::identificationFailed)},
        OutcomeCase{"NotInVersionUpMode",
                    [](CliRunTest&, DeviceSettings& s) { s.versionUpMode = false; },
                    {"update", "--yes"},
                    ExitCode::notInVersionUpMode,
                    "",
                    withAdvice(NoticeText::notInVersionUpMode, Worker::update, RunOutcome::failed)},
        OutcomeCase{"SilentDevice",
                    [](CliRunTest& fixture, DeviceSettings& s)
                    {
                        // Faults are set on an existing device, so it must be made here and not
                        // left to the test.
                        fixture.makeDevice(s);
                        // Dropping each reply, and not just the first, makes sure that no retry
                        // can succeed.
                        fixture.device->setFaults(RequestKind::Identity,
                                                  {.dropReplies = ReplyFaults::always});
                    },
                    {"check"},
                    ExitCode::timeOut,
                    "",
                    withAdvice(NoticeText::identificationTimeOut, Worker::versionCheck,
                               RunOutcome::identificationFailed)},
        OutcomeCase{"EraseRefused",
                    [](CliRunTest& fixture, DeviceSettings& s)
                    {
                        fixture.makeDevice(s);
                        // The erase is answered, but with the forced status each time, so the run
                        // ends as a transfer error and not as a time-out.
                        fixture.device->setFaults(
                            RequestKind::Erase,
                            {.forceStatus = ReplyFaults::always, .status = 0xFF});
                    },
                    {"update", "--yes"},
                    ExitCode::transferError,
                    "",
                    withAdvice(NoticeText::transferError, Worker::update, RunOutcome::failed)},
        OutcomeCase{"NoDevicePort",
                    [](CliRunTest& fixture, DeviceSettings&)
                    {
                        // Neither name holds "QTR-4", so the message reports both directions, and
                        // the lists below it show the ports without a star.
                        fixture.ports.addInput("Keys In");
                        fixture.ports.addOutput("Keys Out", [](const juce::MidiMessage&) {});
                        // Fills the optional without makeDevice, so that the test finds a device
                        // and does not add the QTR-4's ports.
                        fixture.device.emplace();
                    },
                    {"check"},
                    ExitCode::noPort,
                    "",
                    "qtr4-cli: no MIDI input whose name holds \"QTR-4\"; no MIDI output whose "
                    "name holds \"QTR-4\"\nMIDI inputs:\n  0: Keys In\nMIDI outputs:\n  0: Keys "
                    "Out\n"},
        OutcomeCase{"TwoDevicePorts",
                    [](CliRunTest& fixture, DeviceSettings& s)
                    {
                        fixture.makeDevice(s);
                        // Now two inputs match and one output does. The message speaks of the
                        // inputs alone, and the star marks each port that matches.
                        fixture.ports.addInput("QTR-4 Second");
                    },
                    {"check"},
                    ExitCode::noPort,
                    "",
                    "qtr4-cli: 2 MIDI inputs whose name holds \"QTR-4\"; choose one with --in\n"
                    "MIDI inputs:\n* 0: QTR-4 (emulated)\n* 1: QTR-4 Second\nMIDI outputs:\n* 0: "
                    "QTR-4 (emulated)\n"},
        OutcomeCase{"TwoDevicePortsAndOneChosen",
                    [](CliRunTest& fixture, DeviceSettings& s)
                    {
                        fixture.makeDevice(s);
                        // Both inputs hold "QTR-4", but "emulated" is part of just one name, so
                        // --in settles the choice and the check ends with nothing on standard
                        // error.
                        fixture.ports.addInput("QTR-4 Second");
                    },
                    {"check", "--in", "emulated"},
                    ExitCode::done,
                    "",
                    ""},
        OutcomeCase{"BadArgument",
                    [](CliRunTest&, DeviceSettings&) {},
                    {"update", "--colour"},
                    ExitCode::usage,
                    "",
                    "qtr4-cli: unknown option --colour\nTry 'qtr4-cli --help'.\n"}),
    [](const testing::TestParamInfo<OutcomeCase>& p) { return std::string(p.param.name); });

// The last word after each ending, on standard error after the message and in --json's
// "advice", in the command line's way to go on.
struct LastWordCase
{
    const char* name;
    std::function<void(CliRunTest&, DeviceSettings&)> arrange;
    std::vector<std::string> arguments;
    // Written out in full, without the line end, so that a change of wording in the advice fails
    // here.
    std::string word;
};

void PrintTo(const LastWordCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both tests below run for each case, so a last word is checked once as plain text and once inside
// the JSON document.
class CliLastWordTest : public CliRunTest, public testing::WithParamInterface<LastWordCase>
{
protected:
    // The same ground as in CliOutcomeTest: the device is made from the settings unless the case
    // has already made one.
    void arrange()
    {
        installImages();
        auto settings = settingsWithImageTags({RomRegion::Dsp});
        GetParam().arrange(*this, settings);
        if (!device)
            makeDevice(settings);
    }
};

TEST_P(CliLastWordTest, OnStandardErrorAfterTheMessage)
{
    arrange();
    const auto run = runCli(GetParam().arguments);
    EXPECT_TRUE(run.err.ends_with(GetParam().word + "\n")) << run.err;
    // A successful run writes the advice alone; a failed one writes its message and then the
    // advice. Counting line ends catches an extra line that the check of the ending would miss.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), run.exitCode == 0 ? 1 : 2)
        << run.err;
}

TEST_P(CliLastWordTest, AsTheJsonDocumentsAdvice)
{
    arrange();
    auto arguments = GetParam().arguments;
    arguments.push_back("--json");
    const auto run = runCli(arguments);
    const auto json = juce::JSON::parse(juce::String(run.out));
    // Parsing gives a void value when the text is not valid JSON, so this also fails if anything
    // but the document is on standard output.
    ASSERT_TRUE(json.isObject()) << run.out;
    EXPECT_EQ(json["advice"], juce::var(juce::String(GetParam().word)));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliLastWordTest,
    testing::Values(
        LastWordCase{"Completed",
                     [](CliRunTest&, DeviceSettings&) {},
                     {"update", "--yes"},
                     "The update is complete: the QTR-4 may now be disconnected."},
        LastWordCase{"NothingToUpdate",
                     [](CliRunTest& fixture, DeviceSettings& s)
                     {
                         // As in the outcome table, the tags must match and MAIN's image must be
                         // gone before there is nothing to write.
                         s = fixture.settingsWithImageTags();
                         fixture.resourceDirectory.path().getChildFile("K905MAIN.BIN").deleteFile();
                     },
                     {"update", "--yes"},
                     "The QTR-4 already holds this updater's firmware, and nothing was written: "
                     "it may now be disconnected."},
        LastWordCase{"Refused",
                     [](CliRunTest&, DeviceSettings& s) { s.versionUpMode = false; },
                     {"update", "--yes"},
                     "Nothing was erased. Switch the QTR-4 to its Version-up mode (see its "
                     "manual), then run the command again."},
        LastWordCase{"WrongDevice",
                     [](CliRunTest&, DeviceSettings& s) { s.familyByte = 0x6D; },
                     {"check"},
                     "The chosen ports lead to another device, and nothing was erased: run the "
                     "command again and choose the QTR-4's input and output."},
        LastWordCase{"IdentificationTimedOut",
                     [](CliRunTest& fixture, DeviceSettings& s)
                     {
                         fixture.makeDevice(s);
                         fixture.device->setFaults(RequestKind::Identity,
                                                   {.dropReplies = ReplyFaults::always});
                     },
                     {"update", "--yes"},
                     "The QTR-4 did not answer, and nothing was erased: check that it is "
                     "switched on and connected and that the chosen ports are its own, then run "
                     "the command again."},
        LastWordCase{"VersionReadTimedOutInACheck",
                     [](CliRunTest& fixture, DeviceSettings& s)
                     {
                         fixture.makeDevice(s);
                         // Identification still succeeds, since only the replies to direct reads
                         // are lost. The run therefore fails a stage later than in the case above,
                         // and the advice speaks of the versions.
                         fixture.device->setFaults(RequestKind::DirectRead,
                                                   {.dropReplies = ReplyFaults::always});
                     },
                     {"check"},
                     "The QTR-4 stopped answering while its versions were read, and nothing was "
                     "written: check the cable, then run the command again."},
        LastWordCase{"WriteTimedOut",
                     [](CliRunTest& fixture, DeviceSettings& s)
                     {
                         fixture.makeDevice(s);
                         // By the first code packet a region has been erased, so this advice,
                         // unlike the ones before it, cannot say that nothing was erased or
                         // written.
                         fixture.device->setFaults(RequestKind::CodePacket,
                                                   {.dropReplies = ReplyFaults::always});
                     },
                     {"update", "--yes"},
                     "The QTR-4 stopped answering while the firmware was written: check the "
                     "cable, then run the command again. The device keeps what was written, and "
                     "the update can simply be run again."}),
    [](const testing::TestParamInfo<LastWordCase>& p) { return std::string(p.param.name); });

// The report is the one the window's "Version Check" box shows, in the columns the box lays it
// out in: its tab template would put DSP's versions a tab stop right of the others on a terminal.
TEST_F(CliRunTest, CheckPrintsTheWindowsReportInColumns)
{
    installImages({3});
    makeDevice(settingsWithImageTags({RomRegion::Boot}));
    // The window's check runs first, on the same device and images, and its box supplies the text
    // that the command line must match.
    makeUpdaterPanel();
    runVersionCheck();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto windowReport = boxes.shown().front().text;
    // The panel is gone before the command line runs, so that the two do not use the ports at the
    // same time.
    ownedPanel.reset();

    const auto run = runCli({"check"});

    EXPECT_EQ(run.exitCode, ExitCode::done);
    EXPECT_EQ(run.out, tabbedColumnsAsPlainText(windowReport).toStdString() + "\n");
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line);)
        shown.push_back(line);
    ASSERT_EQ(shown.size(), 5u) << run.out;
    // The widest label, "UPDATER:", has 8 characters and a tab leaves 4 spaces, so the versions
    // start at 8 + 4 = 12. "BOOT:" has 5 characters and is padded with 7 spaces.
    EXPECT_EQ(shown[0].substr(0, 12), "BOOT:       ");
    for (const auto& line : shown)
    {
        EXPECT_EQ(line.find_first_not_of(' ', line.find(':') + 1), 12u) << line;
        // The arrows line up as well, so the second version starts in the same column on each
        // line.
        EXPECT_EQ(line.find(" -> "), shown[0].find(" -> ")) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
}

TEST_F(CliRunTest, JsonDocumentOfAnUpdateHoldsEveryField)
{
    installImages();
    makeDevice(settingsWithImageTags({RomRegion::Dsp}));

    const auto run = runCli({"update", "--yes", "--json"});

    ASSERT_EQ(run.exitCode, ExitCode::done) << run.err;
    const auto json = juce::JSON::parse(juce::String(run.out));
    ASSERT_TRUE(json.isObject()) << run.out;
    EXPECT_EQ(json["command"], juce::var("update"));
    EXPECT_EQ(json["input"], juce::var("QTR-4 (emulated)"));
    EXPECT_EQ(json["output"], juce::var("QTR-4 (emulated)"));
    EXPECT_EQ(json["outcome"], juce::var("completed"));
    EXPECT_EQ(json["message"], juce::var(NoticeText::updateCompleted));
    EXPECT_EQ(json["exitCode"], juce::var(0));
    // A JSON null and a missing property both read as void, so either form passes.
    EXPECT_TRUE(json["interruptedRegion"].isVoid());
    EXPECT_TRUE(json["interruptedStep"].isVoid());
    ASSERT_TRUE(json["warnings"].isArray());
    EXPECT_EQ(json["warnings"].size(), 0);

    const auto* versions = json["versions"].getArray();
    ASSERT_NE(versions, nullptr);
    ASSERT_EQ(versions->size(), 5);
    // The order of the report, which differs from that of the slots; slotNamed leads from a name
    // here to its image.
    const char* order[] = {"UPDATER", "BOOT", "MAIN", "DSP", "CPLD"};
    for (int i = 0; i < 5; ++i)
    {
        const auto& v = versions->getReference(i);
        EXPECT_EQ(v["region"], juce::var(order[i]));
        const auto tag = imageTag(slotNamed(order[i]));
        // The version is the first four characters of the tag, such as "1.32"; the length is
        // passed because the tag is not read as a terminated string.
        const juce::String imageVersion(reinterpret_cast<const char*>(tag.data()), 4);
        EXPECT_EQ(v["image"], juce::var(imageVersion)) << order[i];
        // System is always rewritten, so its tag is not read; only DSP is older.
        const std::string region = order[i];
        const juce::var expectedDevice = region == "MAIN"  ? juce::var()
                                         : region == "DSP" ? juce::var("0.01")
                                                           : juce::var(imageVersion);
        EXPECT_EQ(v["device"], expectedDevice) << region;
    }

    const auto& plan = json["plan"];
    ASSERT_TRUE(plan.isObject());
    // Two regions with an erase and a write each.
    EXPECT_EQ(plan["steps"], juce::var(4));
    const auto main = shippedImage(1).getSize();
    const auto dsp = shippedImage(3).getSize();
    EXPECT_EQ(plan["totalBytes"], juce::var(static_cast<int>(main + dsp)));
    const auto* regions = plan["regions"].getArray();
    ASSERT_NE(regions, nullptr);
    ASSERT_EQ(regions->size(), 2);
    // The plan lists the regions to be written and leaves out the unchanged ones, so MAIN and DSP
    // are neighbours here although the versions list all five.
    const auto& first = regions->getReference(0);
    EXPECT_EQ(first["region"], juce::var("MAIN"));
    EXPECT_EQ(first["address"], juce::var(0x140000));
    // size is the region's extent and bytes the image's length. MAIN ends at 0x140000 + 0x100000 =
    // 0x240000, which is where DSP begins.
    EXPECT_EQ(first["size"], juce::var(0x100000));
    EXPECT_EQ(first["bytes"], juce::var(static_cast<int>(main)));
    EXPECT_TRUE(first["device"].isVoid());
    const auto& second = regions->getReference(1);
    EXPECT_EQ(second["region"], juce::var("DSP"));
    EXPECT_EQ(second["address"], juce::var(0x240000));
    EXPECT_EQ(second["size"], juce::var(0x09B000));
    EXPECT_EQ(second["bytes"], juce::var(static_cast<int>(dsp)));
    EXPECT_EQ(second["device"], juce::var("0.01"));
    // Entry 3 of the versions is DSP, so both parts of the document must give the same image
    // version.
    EXPECT_EQ(second["image"], versions->getReference(3)["image"]);
}

TEST_F(CliRunTest, JsonDocumentOfAFailureAndOfThePortList)
{
    installImages();
    makeDevice(settingsWithImageTags());
    // The run fails at its first question to the device, before any version is read or plan made;
    // the void plan and the empty versions below follow from that.
    device->setFaults(RequestKind::Identity, {.dropReplies = ReplyFaults::always});

    const auto failed = runCli({"check", "--json"});
    const auto json = juce::JSON::parse(juce::String(failed.out));
    EXPECT_EQ(failed.exitCode, ExitCode::timeOut);
    EXPECT_EQ(json["command"], juce::var("check"));
    EXPECT_EQ(json["outcome"], juce::var("time-out"));
    EXPECT_EQ(json["message"], juce::var("Time out error(1)"));
    EXPECT_EQ(json["advice"],
              juce::var(juce::String(lastWord(
                  Worker::versionCheck, RunOutcome::identificationFailed, "Time out error(1)"))));
    EXPECT_EQ(json["exitCode"], juce::var(ExitCode::timeOut));
    EXPECT_TRUE(json["plan"].isVoid());
    EXPECT_EQ(json["versions"].size(), 0);

    // The fault is still in force, so this also shows that listing the ports does not depend on
    // the device's answers.
    const auto listed = runCli({"ports", "--json"});
    const auto listing = juce::JSON::parse(juce::String(listed.out));
    EXPECT_EQ(listed.exitCode, ExitCode::done);
    EXPECT_EQ(listing["outcome"], juce::var("ports-listed"));
    EXPECT_TRUE(listing["advice"].isVoid());
    // Stops the test here if the list is empty, before its first entry is read.
    ASSERT_EQ(listing["inputs"].size(), 1);
    EXPECT_EQ(listing["inputs"][0]["index"], juce::var(0));
    EXPECT_EQ(listing["inputs"][0]["name"], juce::var("QTR-4 (emulated)"));
    EXPECT_EQ(listing["inputs"][0]["qtr4"], juce::var(true));
    EXPECT_EQ(listing["outputs"].size(), 1);
}

TEST_F(CliRunTest, LogHoldsEveryRequestReplyRetryAndTimeOut)
{
    installImages();
    makeDevice(settingsWithImageTags());
    // Just one request is lost, so the log gains a time-out and a retry while the update still
    // completes.
    device->setFaults(RequestKind::CodePacket, {.dropRequests = 1});
    // Beside the resource directory and not in it, so the log does not lie among the images.
    const auto log = resourceDirectory.path().getSiblingFile("qtr4-cli-test.log");

    const auto run = runCli({"update", "--yes", "--log", log.getFullPathName().toStdString()});
    ASSERT_EQ(run.exitCode, ExitCode::done) << run.err;
    // A text file: its lines end in CR LF on Windows.
    const auto text = log.loadFileAsString().removeCharacters("\r").toStdString();
    log.deleteFile();

    // Each text may stand anywhere in the log; their order is not checked. With matching tags only
    // MAIN is written, hence "1/2". The small erase at 0x23F000 covers the last 4096 bytes of
    // MAIN, as 0x23F000 + 4096 = 0x240000, and the other one covers the whole region.
    for (const std::string& expected : std::initializer_list<std::string>{
             "start   qtr4-cli update\n",
             "ports   in=\"QTR-4 (emulated)\" out=\"QTR-4 (emulated)\"\n", "request identity\n",
             "reply   status=0\n", "request direct-read address=0x3FFFE0 length=4\n",
             "reply   status=0 data=", "request begin-update\n", "step    1/2 Erasing... MAIN\n",
             "request erase address=0x23F000 size=4096\n",
             "request erase address=0x140000 size=1048576\n",
             "request code-packet address=0x140000 length=4096\n", "time-out after 1000 polls\n",
             "retry   code-packet address=0x140000 length=4096\n", "request end-update\n",
             "notice  : " + std::string(NoticeText::updateCompleted) + "\n",
             "end     completed exit=0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Every line begins with the seconds since the start.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.size() > 11 && line[6] == '.' && line[10] == ' ') << line;
}

TEST_F(CliRunTest, OnATerminalTheUpdateWaitsForAYes)
{
    installImages();
    makeDevice(settingsWithImageTags());

    // The third argument is what the user types. The run is told that it is on a terminal, and
    // without --yes it asks first.
    const auto refused = runCli({"update"}, true, "n\n");
    EXPECT_EQ(refused.exitCode, ExitCode::declined);
    EXPECT_NE(refused.out.find("Update the device ("), std::string::npos);
    EXPECT_EQ(refused.err, "Update not confirmed.\n");
    // The refusal must come before anything is begun on the device, so the second run below finds
    // it as it was.
    EXPECT_TRUE(framesOfKind(RequestKind::BeginUpdate).empty());

    const auto accepted = runCli({"update"}, true, "y\n");
    EXPECT_EQ(accepted.exitCode, ExitCode::done) << accepted.err;
    EXPECT_NE(accepted.out.find(" bytes "), std::string::npos);
    EXPECT_NE(accepted.out.find("KiB/s"), std::string::npos);
    // Counted over both runs: the refused one sent none and the accepted one sent exactly one.
    EXPECT_EQ(framesOfKind(RequestKind::EndUpdate).size(), 1u);
}

// Ctrl+C at the [y/N] prompt: the read ends as the signal's does, nothing is begun, and the run
// is an interruption rather than a refusal.
TEST_F(CliRunTest, InterruptedAtThePromptBeginsNothing)
{
    installImages();
    makeDevice(olderFirmwareEverywhere());
    // A stream buffer that holds nothing, so the first read calls underflow. The flag thus goes up
    // while the run is waiting for the answer, and not before it has asked.
    struct CtrlCWhileReading : std::streambuf
    {
        explicit CtrlCWhileReading(std::atomic<bool>& stop) : raised(stop) {}
        int_type underflow() override
        {
            raised = true;
            return traits_type::eof();
        }
        // Refers to the fixture's own flag, the one that the run polls.
        std::atomic<bool>& raised;
    } signal(stopRequested);
    std::istream in(&signal);

    const auto run = runCliReading({"update"}, true, in);

    EXPECT_EQ(run.exitCode, ExitCode::interrupted);
    // The message stands alone here, with no advice after it.
    EXPECT_EQ(run.err, "Interrupted.\n");
    EXPECT_NE(run.out.find("Update the device ("), std::string::npos);
    EXPECT_TRUE(framesOfKind(RequestKind::BeginUpdate).empty());
    EXPECT_TRUE(framesOfKind(RequestKind::Erase).empty());
}

// Ctrl+C in the middle of System's write stops as closing the window does; a second run finishes.
TEST_F(CliRunTest, InterruptedMidWriteThenASecondRunFinishes)
{
    installImages();
    makeDevice(olderFirmwareEverywhere());
    const uint32_t systemStart = DeviceFirmData::getSystemRomDataAddress();
    // Both counters are atomic because the hook counts on the thread that sends, while the test
    // reads them on its own.
    std::atomic<int> sentAfterStop{0};
    std::atomic<int> systemPackets{0};
    beforeDeviceReceives = [&](const juce::MidiMessage& sent)
    {
        // Asks about the thread that is sending. The 40th packet passes this line before the stop
        // is raised, so it is not counted; any message after it would be.
        if (juce::Thread::currentThreadShouldExit())
            ++sentAfterStop;
        const auto* bytes = sent.getSysExData();
        // The length is checked first, since the address takes the five bytes from index 4. The
        // counter comes last, so it grows only for messages into System's region. At 4096 bytes a
        // packet the region takes 256 packets, so the 40th falls well inside the write.
        if (sent.getSysExDataSize() > 9 && bytes[0] == 0x52 && bytes[3] == 0x02 &&
            decodeFiveByteForm(bytes + 4) >= systemStart &&
            decodeFiveByteForm(bytes + 4) < systemStart + 0x100000 && ++systemPackets == 40)
        {
            // As a signal would: the packet in flight still goes out, the next one must not.
            stopRequested = true;
            // Holds the packet back until the sending thread has been told to stop, so that the
            // next one cannot slip out first. After ten seconds it gives up, and a stop that never
            // arrives fails the test instead of hanging it.
            const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!juce::Thread::currentThreadShouldExit() &&
                   std::chrono::steady_clock::now() < cap)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    const auto interrupted = runCli({"update", "--yes"});

    EXPECT_EQ(interrupted.exitCode, ExitCode::interrupted);
    // The plan takes UPDATER, BOOT and MAIN in turn at two steps each, so MAIN is erased in step 5
    // and written in step 6.
    EXPECT_EQ(interrupted.err, "Interrupted while writing MAIN (step 6/10); run the update again "
                               "to finish it.\n");
    EXPECT_EQ(sentAfterStop.load(), 0);
    // The update is left open on the device: an interrupted run does not send the closing request.
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());
    EXPECT_EQ(systemPackets.load(), 40);

    // The flag would interrupt the second run as well, and the hook refers to counters that end
    // with this test, so both are cleared before going on.
    stopRequested = false;
    beforeDeviceReceives = nullptr;
    const auto resumed = runCli({"update", "--yes", "--json"});

    EXPECT_EQ(resumed.exitCode, ExitCode::done) << resumed.err;
    EXPECT_EQ(juce::JSON::parse(juce::String(resumed.out))["outcome"], juce::var("completed"));
    // The second run must make good the region that was left half written, so the contents are
    // compared and not just the outcome.
    expectEveryRegionHoldsItsImage();
}

// Ctrl+C while --wait waits for ports that never come: an interruption, not "no port".
TEST_F(CliRunTest, InterruptedWhileWaitingForThePorts)
{
    installImages();
    // Ports exist, but neither name holds "QTR-4", so the run keeps waiting.
    ports.addInput("Keys In");
    ports.addOutput("Keys Out", [](const juce::MidiMessage&) {});
    // Raises the flag from a second thread, because this one is held inside runCli until the wait
    // ends.
    std::thread signal(
        [this]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stopRequested = true;
        });

    const auto run = runCli({"check", "--wait", "60", "--json"});
    // Joined before the checks: a std::thread that is destroyed while still joinable ends the
    // program.
    signal.join();

    EXPECT_EQ(run.exitCode, ExitCode::interrupted);
    // With --json the message still goes to standard error, and the document on standard output
    // tells the same ending.
    EXPECT_EQ(run.err, "Interrupted.\n");
    const auto json = juce::JSON::parse(juce::String(run.out));
    EXPECT_EQ(json["outcome"], juce::var("interrupted"));
    EXPECT_EQ(json["exitCode"], juce::var(ExitCode::interrupted));
}
