/*
 * Runs whole firmware updates through the updater panel against an emulated device, then checks
 * the message boxes, the requests sent and what the device's regions hold. A test installs the
 * images, makes the device, adds its faults, makes the panel, and then calls runExecute, so the
 * images, settings and faults are in place before the run begins. The device's tags choose the
 * plan: factory tags bring in every region, while tags matching the images leave System alone.
 * Results are read from both ends, the panel's labels and boxes on one side and the device's
 * recorded frames and flash on the other.
 */
#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"
#include "firmware/FirmwareImages.h"
#include "support/UpdateFixture.h"

#include <algorithm>
#include <cstdio>

using namespace emulator;
using namespace testSupport;

using Box = RecordingMessageBoxes::Box;

// Adds nothing to the fixture and only names the suite. GoogleTest builds a new fixture object for
// each test, so the device, panel and recorded boxes do not carry over between tests.
class WholeUpdateTest : public UpdateFixture
{
};

TEST_F(WholeUpdateTest, EveryPlannedRegionEndsUpHoldingItsImage)
{
    installImages();
    makeDevice(); // factory tags "1.00": every region differs from the shipped images
    auto& panel = makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    expectEveryRegionHoldsItsImage();

    // The panel counts image bytes, not region sizes, so the total is summed over the images of
    // all the slots.
    int totalBytes = 0;
    for (int slot = 0; slot < imageSlots; ++slot)
        totalBytes += static_cast<int>(shippedImage(slot).getSize());
    EXPECT_EQ(panel.getProgress(), 1.0);
    EXPECT_EQ(panel.getByteCountLabel()->getText(),
              juce::String(totalBytes) + "/" + juce::String(totalBytes));
    EXPECT_EQ(panel.getStepLabel()->getText(), "Complete!");
    EXPECT_EQ(controlStates(), onlyExit);
}

TEST_F(WholeUpdateTest, AnUpdateInterruptedMidWriteIsFinishedByRunningItAgain)
{
    installImages();
    makeDevice(); // every region is planned
    constexpr int packetsBeforeTheFault = 10;
    // Once ten packets of the first region are written, the device refuses the next one seven
    // times, and the run gives up.
    beforeDeviceReceives = [this, armed = true](const juce::MidiMessage&) mutable
    {
        // The flag lets the fault be set up just once, however many messages arrive while the
        // count stands at ten. The rerun on the same device therefore meets no fresh refusals.
        if (armed &&
            device->counters().requestsOf(RequestKind::CodePacket) == packetsBeforeTheFault)
        {
            armed = false;
            ReplyFaults refusals;
            refusals.forceStatus = 7;
            refusals.status = 0xFF;
            device->setFaults(RequestKind::CodePacket, refusals);
        }
    };
    makeUpdaterPanel();

    runExecute();

    ASSERT_EQ(boxes.shown(), std::vector{Box::error("Transfer error occurred.")});
    ASSERT_EQ(device->flashActivity().packetsProgrammed, packetsBeforeTheFault);
    ASSERT_EQ(framesOfKind(RequestKind::Erase).size(), 2u); // the first region's tail, then all
    // The tag lies 32 bytes before the region's end. The erases have cleared it and the ten
    // packets have not reached it, so the second run finds a tag that differs from the image's and
    // plans this region again.
    EXPECT_EQ(device->tagOf(RomRegion::SubSystem), erasedTag);
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());

    // The user closes the window, opens the updater again on the same device and runs it again.
    ownedPanel.reset();
    makeUpdaterPanel();
    runExecute();

    // The boxes are recorded across both panels, so the first run's error still stands ahead of
    // the second run's success.
    EXPECT_EQ(boxes.shown(), (std::vector{Box::error("Transfer error occurred."),
                                          Box::info({}, "Firmware update completed!")}));
    expectEveryRegionHoldsItsImage();
}

namespace
{
std::string hex32(uint32_t value)
{
    // Ten characters at most for a 32-bit value, plus the terminator, fit here. Shorter values are
    // padded to six digits: 4096 becomes 0x001000.
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", value);
    return text;
}

// A request as one line: its kind and the addresses and sizes it names.
std::string describe(const SysExFrame& frame)
{
    if (frame.size() > 1 && frame[1] == LinkProtocol::universalNonRealTime)
        return "identity";
    // A frame too short to have a command byte gives 0 here instead of being read past its end.
    switch (frame.size() > 4 ? frame[4] : 0)
    {
    case LinkProtocol::beginUpdateCommand:
        return "begin";
    case LinkProtocol::endUpdateCommand:
        return "end";
    case LinkProtocol::eraseCommand:
        return "erase " + hex32(decodeFiveByteForm(&frame[5])) + " " +
               hex32(decodeFiveByteForm(&frame[10]));
    case LinkProtocol::codePacketCommand:
        return "code " + hex32(decodeFiveByteForm(&frame[5])) + " " +
               std::to_string(Convert7toLength(&frame[10]));
    // The address starts one byte later than in an erase or code packet, because another byte
    // follows the command. It is sent seven bits at a time, lowest first: 60 7F 7F 01 00 is
    // 0x3FFFE0.
    case LinkProtocol::directReadCommand:
        return "read " + hex32(decodeFiveByteForm(&frame[6]));
    default:
        return "unknown";
    }
}
} // namespace

// Every request of a whole update, in order: the identity request, the four tag reads, the begin,
// then for each planned region its tail and whole erases followed by its code packets, each at the
// next address and all inside the region, before the next region's erase; the end last.
TEST_F(WholeUpdateTest, EveryRequestGoesOutInThePlannedOrderAtItsAddress)
{
    installImages();
    makeDevice();
    makeUpdaterPanel();

    runExecute();

    // EXPECT_TRUE rather than ASSERT_TRUE, since a fatal assertion returns without a value and
    // cannot be used in a lambda that returns one.
    const auto span = [](int region)
    {
        RomRegionSpan found;
        EXPECT_TRUE(findRomRegion(region, found));
        return found;
    };
    std::vector<std::string> expected{"identity"};
    // System is missing from the tag reads although it is in the plan below: it is rewritten
    // whatever the device holds.
    for (const int region :
         {RomRegion::SubSystem, RomRegion::Boot, RomRegion::Dsp, RomRegion::Cpld})
        expected.push_back("read " + hex32(span(region).address + span(region).size - 32));
    expected.push_back("begin");
    constexpr uint32_t packet = 4096;
    for (const int region : {RomRegion::SubSystem, RomRegion::Boot, RomRegion::System,
                             RomRegion::Dsp, RomRegion::Cpld})
    {
        const auto [start, size] = span(region);
        // A region no larger than one packet has no separate tail, so it gets only the whole
        // erase.
        if (size > packet)
            expected.push_back("erase " + hex32(start + size - packet) + " " + hex32(packet));
        expected.push_back("erase " + hex32(start) + " " + hex32(size));
        const auto imageSize =
            static_cast<uint32_t>(shippedImage(imageSlotForRegion(region)).getSize());
        ASSERT_LE(imageSize, size);
        // The last packet carries just the remainder: an image of 10000 bytes would go out as
        // 4096, 4096 and 1808.
        for (uint32_t offset = 0; offset < imageSize; offset += packet)
            expected.push_back("code " + hex32(start + offset) + " " +
                               std::to_string(std::min(packet, imageSize - offset)));
    }
    expected.push_back("end");

    std::vector<std::string> sent;
    for (const auto& frame : device->receivedFrames())
        sent.push_back(describe(frame));
    EXPECT_EQ(sent, expected);
}

TEST_F(WholeUpdateTest, UpToDateDeviceWithoutSystemImageNeedsNoUpdate)
{
    // Slot 1 is System's image. With it installed System would be planned even on an up-to-date
    // device, and the "No need to update." path would not be reached.
    installImages({1});
    makeDevice(settingsWithImageTags());
    auto& panel = makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info("Latest Version", "No need to update.")});
    EXPECT_TRUE(framesOfKind(RequestKind::BeginUpdate).empty());
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());
    EXPECT_EQ(framesOfKind(RequestKind::DirectRead).size(), 4u);
    EXPECT_EQ(controlStates(), onlyExit);
    EXPECT_TRUE(panel.getStepLabel()->getText().isEmpty());
}

TEST_F(WholeUpdateTest, UpToDateDeviceStillGetsItsSystemRegionRewritten)
{
    installImages();
    makeDevice(settingsWithImageTags());
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    // One region's worth of erases: System's tail, then the whole of it.
    EXPECT_EQ(framesOfKind(RequestKind::Erase).size(), 2u);
    EXPECT_TRUE(device->onlyRegionsChanged({RomRegion::System}));
}

TEST_F(WholeUpdateTest, DeviceOutsideVersionUpModeIsAskedToSwitch)
{
    installImages();
    auto settings = DeviceSettings{};
    settings.versionUpMode = false;
    makeDevice(settings);
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Please set the Version-up mode.")});
    EXPECT_TRUE(framesOfKind(RequestKind::Erase).empty());
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());
    EXPECT_EQ(controlStates(), onlyExit);
}

TEST_F(WholeUpdateTest, AnotherDeviceIsRefused)
{
    installImages();
    auto settings = DeviceSettings{};
    // The family byte the updater's own requests carry is 0x6C, so this is a near neighbour. The
    // run must end on the identity reply, with no second request sent.
    settings.familyByte = 0x6D;
    makeDevice(settings);
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Illegal device connected.")});
    EXPECT_EQ(device->receivedFrames().size(), 1u);
    EXPECT_EQ(controlStates(), onlyExit);
}

TEST_F(WholeUpdateTest, PacketRefusedSixTimesIsAcceptedAtTheSeventhWithoutABox)
{
    installImages();
    makeDevice(settingsWithImageTags());
    ReplyFaults faults;
    // Six is the most failures one packet can survive, since the engine gives up after its seventh
    // attempt.
    faults.corruptChecksums = 6;
    device->setFaults(RequestKind::CodePacket, faults);
    makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    const auto packets = framesOfKind(RequestKind::CodePacket);
    ASSERT_GE(packets.size(), 7u);
    // The device sees the garbled packets; their heads (address, length) show the same packet
    // sent seven times.
    for (size_t i = 1; i < 7; ++i)
        EXPECT_TRUE(std::equal(packets[i].begin(), packets[i].begin() + 12, packets[0].begin()))
            << "attempt " << i + 1;
    EXPECT_NE(decodeFiveByteForm(&packets[7][5]), decodeFiveByteForm(&packets[0][5]));
    const auto system = shippedImage(1);
    EXPECT_TRUE(device->regionHolds(
        RomRegion::System, {static_cast<const uint8_t*>(system.getData()), system.getSize()}));
}

TEST_F(WholeUpdateTest, FailureAtTheSecondStepOfFourEndsWithoutEndUpdate)
{
    installImages();
    // Two regions at an erase and a write each make four steps, so System's write is step 2. The
    // panel keeps showing that step after the failure.
    makeDevice(settingsWithImageTags({RomRegion::Dsp})); // plan: System, Dsp
    ReplyFaults faults;
    faults.forceStatus = ReplyFaults::always;
    faults.status = 0x01;
    device->setFaults(RequestKind::CodePacket, faults);
    auto& panel = makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::error("Transfer error occurred.")});
    EXPECT_EQ(panel.getStepLabel()->getText(), "2/4 Writing...");
    EXPECT_EQ(framesOfKind(RequestKind::CodePacket).size(), 7u);
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());
    EXPECT_EQ(controlStates(), onlyExit);
}
