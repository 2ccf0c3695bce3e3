/*
 * Presses the version-check button against the emulated device and checks the report box, the
 * requests sent, the button states and the ports. The report pairs the tag read from each region
 * with the tag of its image file, so the tests vary the device's tags, leave out an image or make
 * a read fail. Both ports are opened again at each press, which the last two tests follow through
 * the open counts.
 */
#include "device/SysExCodecs.h"
#include "support/UpdateFixture.h"

using namespace emulator;
using namespace testSupport;

using Box = RecordingMessageBoxes::Box;

namespace
{
// The tag is four bytes without a terminator, so the length has to be passed.
juce::String tagText(const std::array<uint8_t, 4>& tag)
{
    return juce::String::fromUTF8(reinterpret_cast<const char*>(tag.data()), 4);
}

// Tabs and the space before each newline count, since the box text is compared exactly. The lines
// run Boot, System, SubSystem, Dsp, Cpld, which is not the order of the reads.
juce::String report(const juce::String& boot, const juce::String& main, const juce::String& updater,
                    const juce::String& dsp, const juce::String& cpld)
{
    return "BOOT:\t\t" + boot + " \nMAIN:\t\t" + main + " \nUPDATER: \t" + updater +
           " \nDSP:\t\t\t" + dsp + " \nCPLD:\t\t" + cpld;
}
} // namespace

class VersionCheckTest : public UpdateFixture
{
};

TEST_F(VersionCheckTest, ReportShowsDeviceTagBesideImageTag)
{
    installImages();
    // The device's tags equal the image tags except for Dsp, which shows as 0.01, and Boot, whose
    // erased tag shows as -.-- in the report.
    auto settings = settingsWithImageTags({RomRegion::Dsp});
    settings.factoryTags[RomRegion::Boot] = erasedTag;
    makeDevice(settings);
    makeUpdaterPanel();

    runVersionCheck();

    const auto expected = report(
        "-.-- -> " + tagText(imageTag(0)), tagText(imageTag(1)) + " -> " + tagText(imageTag(1)),
        tagText(imageTag(2)) + " -> " + tagText(imageTag(2)), "0.01 -> " + tagText(imageTag(3)),
        tagText(imageTag(4)) + " -> " + tagText(imageTag(4)));
    ASSERT_EQ(boxes.shown(), std::vector{Box::info("Version", expected)});
    const juce::String shownText = boxes.shown().front().text;
    EXPECT_FALSE(shownText.endsWithChar(' ') || shownText.endsWithChar('\n'));
    EXPECT_EQ(controlStates(), allEnabled);
    // Reads in the order System, SubSystem, Boot, Dsp, Cpld; nothing else is sent.
    std::vector<uint32_t> readAddresses;
    for (const auto& frame : framesOfKind(RequestKind::DirectRead))
        readAddresses.push_back(decodeFiveByteForm(&frame[6]));
    // Each tag is read 32 bytes before the end of its region: 0x23FFE0 + 0x20 = 0x240000 for
    // System.
    EXPECT_EQ(readAddresses,
              (std::vector<uint32_t>{0x23FFE0, 0x13FFE0, 0x01FFE0, 0x2DAFE0, 0x3FFFE0}));
    // One identity request and the five tag reads.
    EXPECT_EQ(device->receivedFrames().size(), 6u);
}

TEST_F(VersionCheckTest, MissingImageShowsPlaceholder)
{
    // Leaves out slot 3, the Dsp image. The device still has its tag, so only the right half of
    // that line becomes the placeholder.
    installImages({3});
    makeDevice(settingsWithImageTags());
    makeUpdaterPanel();

    runVersionCheck();

    const auto shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("\nDSP:\t\t\t" + tagText(imageTag(3)) + " -> -.-- \n"))
        << shown[0].text;
}

TEST_F(VersionCheckTest, FailedIdentificationGivesBackOnlyExit)
{
    installImages();
    auto settings = DeviceSettings{};
    // The updater does not accept this family byte, so the run ends before the first tag read.
    settings.familyByte = 0x01;
    makeDevice(settings);
    makeUpdaterPanel();

    runVersionCheck();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Illegal device connected.")});
    EXPECT_TRUE(framesOfKind(RequestKind::DirectRead).empty());
    EXPECT_EQ(controlStates(), (ControlStates{false, true, false, false, true, true}));
}

TEST_F(VersionCheckTest, FailingSubSystemReadShowsNoReportAndGivesBackAllButtons)
{
    installImages();
    makeDevice(settingsWithImageTags());
    // The first read (System) is answered; from the second (SubSystem) on, the device is silent.
    int reads = 0;
    beforeDeviceReceives = [this, &reads](const juce::MidiMessage& sent)
    {
        // Byte 4 holds the command, and 0x60 is the direct read; the size test comes first because
        // a shorter frame has no such byte. reads goes up only for direct reads and equals 2 once,
        // so the fault is set a single time and already covers the reply to that second read.
        if (sent.getRawDataSize() > 4 && sent.getRawData()[4] == 0x60 && ++reads == 2)
        {
            ReplyFaults silentFromNowOn;
            silentFromNowOn.dropReplies = ReplyFaults::always;
            device->setFaults(RequestKind::DirectRead, silentFromNowOn);
        }
    };
    makeUpdaterPanel();

    runVersionCheck();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Time out error(3)")});
    EXPECT_EQ(framesOfKind(RequestKind::DirectRead).size(), 8u); // System once, SubSystem 7 times
    EXPECT_EQ(controlStates(), allEnabled);
}

TEST_F(VersionCheckTest, SecondPressReopensBothPorts)
{
    installImages();
    makeDevice(settingsWithImageTags());
    makeUpdaterPanel();

    runVersionCheck();
    runVersionCheck();

    EXPECT_EQ(boxes.shown().size(), 2u);
    // Two opens but only one port of each kind still open: the second press replaced the first
    // one's ports.
    EXPECT_EQ(ports.inputOpenCount(devicePorts.input), 2);
    EXPECT_EQ(ports.outputOpenCount(devicePorts.output), 2);
    EXPECT_EQ(ports.openInputs(), 1);
    EXPECT_EQ(ports.openOutputs(), 1);
}

// An input that cannot be opened at the second press: its box, no worker, and the output that the
// first press opened still open (but unused) until the panel goes.
TEST_F(VersionCheckTest, InputFailingAtTheSecondPressLeavesTheEarlierOutputOpen)
{
    installImages();
    makeDevice(settingsWithImageTags());
    auto& panel = makeUpdaterPanel();
    runVersionCheck();
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto framesBefore = device->receivedFrames().size();
    ports.setInputOpenable(devicePorts.input, false);

    // No worker starts here, so a plain click is enough and the box is already recorded when it
    // returns.
    click(panel.getVersionCheckButton());

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().back(), Box::error("Can't open MIDI In device."));
    EXPECT_FALSE(panel.isCheckVersionRunning());
    EXPECT_FALSE(panel.hasOpenInput());
    EXPECT_EQ(ports.openInputs(), 0);
    EXPECT_EQ(ports.openOutputs(), 1);
    // Still 1: the second press gave up at the input before reopening the output, so the open one
    // dates from the first press.
    EXPECT_EQ(ports.outputOpenCount(devicePorts.output), 1);
    EXPECT_EQ(device->receivedFrames().size(), framesBefore);
    EXPECT_EQ(controlStates(), allEnabled);

    ownedPanel.reset();
    EXPECT_EQ(ports.openOutputs(), 0);
}
