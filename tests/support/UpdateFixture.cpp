/*
 * Drives the panel through its buttons against an emulated device and checks what the device holds
 * afterwards. Frames pass from the panel's worker through the virtual output to the device, and
 * replies come back through the optional filter to the virtual input. The sleeper ties the two
 * together, as each poll advances the device and waits for delivery. makeDevice() comes before the
 * panel is made, since it adds the ports; the run methods need the panel, and the frame and region
 * checks need the device.
 */
#include "support/UpdateFixture.h"

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "support/ImageTag.h"

namespace testSupport
{
// Both tables are indexed by slot and must keep the same order: slot 3 is RomRegion::Dsp here and
// K905DSP.BIN below.
const std::array<int, UpdateFixture::imageSlots> UpdateFixture::regionOfSlot{
    RomRegion::Boot, RomRegion::System, RomRegion::SubSystem, RomRegion::Dsp, RomRegion::Cpld};
const std::array<const char*, UpdateFixture::imageSlots> UpdateFixture::fileOfSlot{
    "K905BOOT.BIN", "K905MAIN.BIN", "K905UPDATER.BIN", "K905DSP.BIN", "K902CPLD.BIN"};

juce::MemoryBlock UpdateFixture::shippedImage(int slot)
{
    juce::MemoryBlock block;
    juce::File(QTR_SOURCE_DIR "/resources")
        .getChildFile(fileOfSlot[static_cast<size_t>(slot)])
        .loadFileAsData(block);
    return block;
}

emulator::StoredTag UpdateFixture::imageTag(int slot)
{
    return tagOfImage(shippedImage(slot));
}

emulator::DeviceSettings
UpdateFixture::settingsWithImageTags(std::initializer_list<int> olderRegions)
{
    emulator::DeviceSettings settings;
    for (int slot = 0; slot < imageSlots; ++slot)
        settings.factoryTags[regionOfSlot[static_cast<size_t>(slot)]] = imageTag(slot);
    // Runs second so that it overwrites tags set from the images: with {RomRegion::Dsp}, Dsp gets
    // "0.01" and the other four regions keep their image's tag.
    for (const int region : olderRegions)
        settings.factoryTags[region] = emulator::versionTag("0.01");
    return settings;
}

void UpdateFixture::installImages(std::initializer_list<int> missingSlots)
{
    for (int slot = 0; slot < imageSlots; ++slot)
    {
        // Skipping only leaves a file out of a directory that starts empty; it does not remove one
        // that an earlier call copied.
        if (std::find(missingSlots.begin(), missingSlots.end(), slot) != missingSlots.end())
            continue;
        const auto name = fileOfSlot[static_cast<size_t>(slot)];
        juce::File(QTR_SOURCE_DIR "/resources")
            .getChildFile(name)
            .copyFileTo(resourceDirectory.path().getChildFile(name));
    }
}

emulator::EmulatedDevice& UpdateFixture::makeDevice(const emulator::DeviceSettings& settings)
{
    // Replaces any earlier device, so a reference returned before is no longer valid, and the new
    // device needs its own reply sink.
    device.emplace(settings);
    devicePorts.input = ports.addInput(emulator::emulatedPortName);
    device->setReplySink(
        [this, input = devicePorts.input](const juce::MidiMessage& reply)
        {
            if (!replyFilter)
            {
                ports.deliver(input, reply);
                return;
            }
            // The filter decides how many messages arrive: an empty vector loses the reply, and
            // two elements deliver two messages in that order.
            for (const auto& message : replyFilter(reply))
                ports.deliver(input, message);
        });
    devicePorts.output = ports.addOutput(emulator::emulatedPortName,
                                         [this](const juce::MidiMessage& sent)
                                         {
                                             if (beforeDeviceReceives)
                                                 beforeDeviceReceives(sent);
                                             device->receive(sent);
                                         });
    // The requested length is ignored, and each sleep counts as 1 ms of device time. The clock
    // moves first, so that replies it releases are already with the ports when waitUntilIdle() is
    // called; the other way round, they could still be under way when the engine looks for them.
    sleeper.beforeEachSleep = [this](long long)
    {
        device->advanceClock(std::chrono::milliseconds(1));
        ports.waitUntilIdle();
    };
    return *device;
}

MainComponent& UpdateFixture::makeUpdaterPanel()
{
    auto& panel = makePanel();
    pumpFor(5);
    return panel;
}

void UpdateFixture::runExecute()
{
    auto& panel = *ownedPanel;
    panel.getExecuteButton()->triggerClick();
    // The click is handled by the message loop, so the worker has to be seen starting before its
    // end can be awaited. A worker that starts and ends between two looks is missed; after 2000 ms
    // an enabled Exit button is then accepted instead.
    ASSERT_TRUE(pumpUntil([&] { return panel.isThreadRunning(); }, 2000) ||
                panel.getExitButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return !panel.isThreadRunning(); }, 120000));
    // Lets messages still waiting after the worker's end reach the panel before the test reads it.
    pumpFor(5);
}

void UpdateFixture::runVersionCheck()
{
    auto& panel = *ownedPanel;
    panel.getVersionCheckButton()->triggerClick();
    // Waits in the same two stages as runExecute(), but on the version check's own running state.
    ASSERT_TRUE(pumpUntil([&] { return panel.isCheckVersionRunning(); }, 2000) ||
                panel.getExitButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return !panel.isCheckVersionRunning(); }, 120000));
    pumpFor(5);
}

std::vector<emulator::SysExFrame> UpdateFixture::framesOfKind(emulator::RequestKind kind) const
{
    // Message offsets: F0 7E .. 06 01 is the identity request; vendor frames carry the command
    // at offset 4.
    std::vector<emulator::SysExFrame> frames;
    for (const auto& frame : device->receivedFrames())
    {
        // The size test guards the reads up to offset 4, so a frame of four bytes or fewer matches
        // no kind. A longer one with 0x52 at offset 1 and 0x0A at offset 4 counts as Erase only.
        const bool identity = frame.size() > 4 && frame[1] == 0x7E && frame[3] == 0x06;
        const uint8_t command = frame.size() > 4 ? frame[4] : 0;
        const bool matches = (kind == emulator::RequestKind::Identity && identity) ||
                             (!identity && frame.size() > 4 && frame[1] == 0x52 &&
                              ((kind == emulator::RequestKind::BeginUpdate && command == 0x01) ||
                               (kind == emulator::RequestKind::CodePacket && command == 0x02) ||
                               (kind == emulator::RequestKind::EndUpdate && command == 0x04) ||
                               (kind == emulator::RequestKind::Erase && command == 0x0A) ||
                               (kind == emulator::RequestKind::DirectRead && command == 0x60)));
        if (matches)
            frames.push_back(frame);
    }
    return frames;
}

void UpdateFixture::expectRegionsHoldTheirImages(std::initializer_list<int> regionCodes) const
{
    for (int slot = 0; slot < imageSlots; ++slot)
    {
        const int region = regionOfSlot[static_cast<size_t>(slot)];
        // The caller passes region codes, not slots, so each slot is translated before it is
        // looked up. An empty list skips every comparison and leaves just the checks after the
        // loop.
        if (std::find(regionCodes.begin(), regionCodes.end(), region) == regionCodes.end())
            continue;
        const auto image = shippedImage(slot);
        const auto check = device->regionHolds(
            region, {static_cast<const uint8_t*>(image.getData()), image.getSize()});
        // EXPECT rather than ASSERT, so one wrong region does not hide the results for the others.
        EXPECT_TRUE(check) << fileOfSlot[static_cast<size_t>(slot)] << ": " << check.problem;
    }
    const auto nothingElse = device->onlyRegionsChanged(regionCodes);
    EXPECT_TRUE(nothingElse) << nothingElse.problem;
    EXPECT_TRUE(device->pcieUntouched());
    EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
    EXPECT_FALSE(device->isUpdating());
}

void UpdateFixture::expectEveryRegionHoldsItsImage() const
{
    expectRegionsHoldTheirImages({RomRegion::Boot, RomRegion::System, RomRegion::SubSystem,
                                  RomRegion::Dsp, RomRegion::Cpld});
}

ControlStates UpdateFixture::controlStates() const
{
    return ControlStates::of(*ownedPanel);
}
} // namespace testSupport
