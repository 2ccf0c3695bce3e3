#pragma once

#include "emulator/lib/EmulatedDevice.h"
#include "emulator/transport/VirtualDeviceLink.h"
#include "support/ControlStates.h"
#include "support/PanelFixture.h"

#include <chrono>
#include <optional>

namespace testSupport
{
// A panel wired through virtual MIDI ports to an emulated QTR-4, with the shipped images in its
// resource directory. Each counted poll first lets the device's clock run on by a millisecond and
// every reply in flight arrive, so a test sees what a real, quick device would do.
class UpdateFixture : public PanelFixture
{
protected:
    static constexpr int imageSlots = 5;

    // Slot order: Boot, System, SubSystem, Dsp, Cpld.
    static const std::array<int, imageSlots> regionOfSlot;
    static const std::array<const char*, imageSlots> fileOfSlot;

    // The shipped image of a slot, as read from the source tree.
    static juce::MemoryBlock shippedImage(int slot);
    static emulator::StoredTag imageTag(int slot);

    // The device tags equal to the images' (so that only System differs by rule), except `older`.
    emulator::DeviceSettings settingsWithImageTags(std::initializer_list<int> olderRegions = {});

    void installImages(std::initializer_list<int> missingSlots = {});
    emulator::EmulatedDevice& makeDevice(const emulator::DeviceSettings& settings = {});
    MainComponent& makeUpdaterPanel();

    // Presses a button and waits for the worker it starts to end.
    void runExecute();
    void runVersionCheck();

    std::vector<emulator::SysExFrame> framesOfKind(emulator::RequestKind kind) const;

    // Each of the regions holds its shipped image byte for byte, nothing else changed, and the
    // device has left its update.
    void expectRegionsHoldTheirImages(std::initializer_list<int> regionCodes) const;
    void expectEveryRegionHoldsItsImage() const;

    ControlStates controlStates() const;
    static constexpr ControlStates onlyExit{false, true, false, false, false, false};

    // Runs on the sending thread before the device sees each frame, e.g. to change its faults.
    std::function<void(const juce::MidiMessage&)> beforeDeviceReceives;
    // Replaces each reply of the device by what reaches the updater's input instead.
    std::function<std::vector<juce::MidiMessage>(const juce::MidiMessage&)> replyFilter;
    std::optional<emulator::EmulatedDevice> device;
    emulator::VirtualDevicePorts devicePorts;
};
} // namespace testSupport
