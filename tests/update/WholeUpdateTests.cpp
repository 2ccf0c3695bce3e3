#include "device/SysExCodecs.h"
#include "support/UpdateFixture.h"

using namespace emulator;
using namespace testSupport;

using Box = RecordingMessageBoxes::Box;

class WholeUpdateTest : public UpdateFixture
{
protected:
    // Each region holds its shipped image byte for byte, nothing else changed, and the device has
    // left its update.
    void expectEveryRegionHoldsItsImage() const
    {
        for (int slot = 0; slot < imageSlots; ++slot)
        {
            const auto image = shippedImage(slot);
            const auto check = device->regionHolds(
                regionOfSlot[static_cast<size_t>(slot)],
                {static_cast<const uint8_t*>(image.getData()), image.getSize()});
            EXPECT_TRUE(check) << fileOfSlot[static_cast<size_t>(slot)] << ": " << check.problem;
        }
        const auto nothingElse =
            device->onlyRegionsChanged({RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                                        RomRegion::Dsp, RomRegion::Cpld});
        EXPECT_TRUE(nothingElse) << nothingElse.problem;
        EXPECT_TRUE(device->pcieUntouched());
        EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
        EXPECT_FALSE(device->isUpdating());
    }
};

TEST_F(WholeUpdateTest, EveryPlannedRegionEndsUpHoldingItsImage)
{
    installImages();
    makeDevice(); // factory tags "1.00": every region differs from the shipped images
    auto& panel = makeUpdaterPanel();

    runExecute();

    EXPECT_EQ(boxes.shown(), std::vector{Box::info({}, "Firmware update completed!")});
    expectEveryRegionHoldsItsImage();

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
    EXPECT_EQ(device->tagOf(RomRegion::SubSystem), erasedTag);
    EXPECT_TRUE(framesOfKind(RequestKind::EndUpdate).empty());

    // The user closes the window, opens the updater again on the same device and runs it again.
    ownedPanel.reset();
    makeUpdaterPanel();
    runExecute();

    EXPECT_EQ(boxes.shown(), (std::vector{Box::error("Transfer error occurred."),
                                          Box::info({}, "Firmware update completed!")}));
    expectEveryRegionHoldsItsImage();
}

TEST_F(WholeUpdateTest, FramesGoOutInThePlannedOrder)
{
    installImages();
    makeDevice();
    makeUpdaterPanel();

    runExecute();

    // Identity, four tag reads, begin, then erase/write per region, then end.
    const auto frames = device->receivedFrames();
    ASSERT_GE(frames.size(), 7u);
    EXPECT_EQ(frames.front(), (SysExFrame{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(framesOfKind(RequestKind::DirectRead).size(), 4u);
    EXPECT_EQ(framesOfKind(RequestKind::BeginUpdate),
              (std::vector<SysExFrame>{{0xF0, 0x52, 0x00, 0x6C, 0x01, 0xF7}}));
    EXPECT_EQ(frames.back(), (SysExFrame{0xF0, 0x52, 0x00, 0x6C, 0x04, 0xF7}));

    // Erase addresses in plan order: SubSystem, Boot, System, Dsp, Cpld; each tail then whole.
    std::vector<uint32_t> eraseStarts;
    for (const auto& frame : framesOfKind(RequestKind::Erase))
        eraseStarts.push_back(decodeFiveByteForm(&frame[5]));
    EXPECT_EQ(eraseStarts,
              (std::vector<uint32_t>{0x13F000, 0x040000, 0x01F000, 0x000000, 0x23F000, 0x140000,
                                     0x2DA000, 0x240000, 0x3FF000, 0x3DB000}));
}

TEST_F(WholeUpdateTest, UpToDateDeviceWithoutSystemImageNeedsNoUpdate)
{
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
