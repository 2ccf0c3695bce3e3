#include "ui/MainComponent.h"

void MainComponent::handleIncomingMidiMessage(MidiInputPort*, const juce::MidiMessage&) {}
