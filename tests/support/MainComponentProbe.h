#pragma once

#include "ui/MainComponent.h"

namespace testSupport
{
// Reaches the panel's private state, and that of its engine, for tests.
class MainComponentProbe
{
public:
    explicit MainComponentProbe(MainComponent& panelToProbe)
        : panel(panelToProbe), engine(panelToProbe.engine), link(panelToProbe.engine.deviceLink),
          firmware(panelToProbe.engine.firmware)
    {
    }

    std::atomic<int32_t>& replyStatus() { return link.replyStatus; }
    int32_t& lastResult() { return link.lastResult; }
    std::atomic<int32_t>& deviceId() { return link.deviceId; }
    unsigned char* sendBuffer() { return link.sendBuffer.data(); }
    int32_t& totalBytes() { return engine.totalBytes; }
    int32_t& doneBytes() { return engine.doneBytes; }
    std::array<uint8_t, MainComponent::imageCount>& imageLoaded() { return firmware.imageLoaded; }
    std::array<juce::MemoryBlock, MainComponent::imageCount>& images() { return firmware.images; }
    // The link's own exchanges, which no front calls: only the engine's runs do.
    DeviceLink& deviceLink() { return link; }
    // The engine's steps, which no front calls: only its whole runs do.
    int eraseRegion(unsigned int address, unsigned int size)
    {
        return engine.update_RomErase(address, size);
    }
    int writeRegion(unsigned int address, const unsigned char* data, unsigned int dataSize)
    {
        return engine.update_RomWrite(address, 0, data, dataSize);
    }
    int imageVersion(int region, unsigned char* tag) { return firmware.getRomVersion(region, tag); }
    MidiInputPort* midiInput() { return link.input(); }
    MidiOutputPort* midiOutput() { return link.output(); }
    CheckVersionThread& checkVersionThread() { return panel.checkVersionThread; }
    // Opens the ports at these positions as the panel's own and starts delivery to its decoder,
    // without starting a worker. False when either cannot be opened.
    bool openPorts(int input, int output)
    {
        return link.openPorts(panel.seams.midi, input, output) == DeviceLink::PortsOpened::both;
    }
    // Raises the stop that the exchanges poll, as the destructor does.
    void raiseStop() { panel.raiseStop(); }
    ProgressBarLookAndFeel& progressLook() { return panel.progressLook; }

private:
    MainComponent& panel;
    UpdateEngine& engine;
    DeviceLink& link;
    FirmwareImageSet& firmware;
};
} // namespace testSupport
