#pragma once

#include "ui/MainComponent.h"

namespace testSupport
{
// Reaches the panel's private state, and that of its engine, for tests.
class MainComponentProbe
{
public:
    explicit MainComponentProbe(MainComponent& panelToProbe)
        : panel(panelToProbe), engine(panelToProbe.engine)
    {
    }

    std::atomic<int32_t>& replyStatus() { return engine.replyStatus; }
    int32_t& lastResult() { return engine.lastResult; }
    std::atomic<int32_t>& deviceId() { return engine.deviceId; }
    unsigned char* sendBuffer() { return engine.sendBuffer.data(); }
    int32_t& totalBytes() { return engine.totalBytes; }
    int32_t& doneBytes() { return engine.doneBytes; }
    std::array<uint8_t, MainComponent::imageCount>& imageLoaded() { return engine.imageLoaded; }
    std::array<juce::MemoryBlock, MainComponent::imageCount>& images() { return engine.images; }
    MidiInputPort* midiInput() { return engine.input(); }
    MidiOutputPort* midiOutput() { return engine.output(); }
    CheckVersionThread& checkVersionThread() { return panel.checkVersionThread; }
    // Opens the ports at these positions as the panel's own and starts delivery to its decoder,
    // without starting a worker. False when either cannot be opened.
    bool openPorts(int input, int output)
    {
        return engine.openPorts(panel.seams.midi, input, output) == UpdateEngine::PortsOpened::both;
    }
    // Raises the stop that the exchanges poll, as the destructor does.
    void raiseStop() { panel.raiseStop(); }
    ProgressBarLookAndFeel& progressLook() { return panel.progressLook; }

private:
    MainComponent& panel;
    UpdateEngine& engine;
};
} // namespace testSupport
