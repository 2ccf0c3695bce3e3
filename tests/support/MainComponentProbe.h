#pragma once

#include "ui/MainComponent.h"

namespace testSupport
{
// Reaches the panel's private state for tests.
class MainComponentProbe
{
public:
    explicit MainComponentProbe(MainComponent& panelToProbe) : panel(panelToProbe) {}

    std::atomic<int32_t>& replyStatus() { return panel.replyStatus; }
    int32_t& lastResult() { return panel.lastResult; }
    std::atomic<int32_t>& deviceId() { return panel.deviceId; }
    unsigned char* sendBuffer() { return panel.sendBuffer.get(); }
    int32_t& packetSize() { return panel.packetSize; }
    int32_t& totalBytes() { return panel.totalBytes; }
    int32_t& doneBytes() { return panel.doneBytes; }
    int32_t& chunkOffset() { return panel.chunkOffset; }
    juce::Array<_RomProcess>& processList() { return panel.processList; }
    std::array<uint8_t, MainComponent::imageCount>& imageLoaded() { return panel.imageLoaded; }
    std::array<juce::MemoryBlock, MainComponent::imageCount>& images() { return panel.images; }
    MidiInputPort* midiInput() { return panel.midiInput.get(); }
    MidiOutputPort* midiOutput() { return panel.midiOutput.get(); }
    CheckVersionThread& checkVersionThread() { return panel.checkVersionThread; }
    // Opens the ports at these positions as the panel's own and starts delivery to its decoder,
    // without starting a worker. False when either cannot be opened.
    bool openPorts(int input, int output)
    {
        panel.midiInput = panel.seams.midi.openInput(input, panel);
        if (panel.midiInput == nullptr)
            return false;
        panel.midiInput->start();
        panel.midiOutput = panel.seams.midi.openOutput(output);
        return panel.midiOutput != nullptr;
    }
    // Raises the stop that the exchanges poll, as the destructor does.
    void raiseStop() { panel.raiseStop(); }
    ProgressBarLookAndFeel& progressLook() { return panel.progressLook; }

private:
    MainComponent& panel;
};
} // namespace testSupport
