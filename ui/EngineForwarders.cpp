#include "ui/MainComponent.h"

void MainComponent::handleIncomingMidiMessage(MidiInputPort* source,
                                              const juce::MidiMessage& message)
{
    engine.link().handleIncomingMidiMessage(source, message);
}

int MainComponent::createCodePacketMessage(unsigned int address, int length, unsigned char* payload)
{
    return engine.link().createCodePacketMessage(address, length, payload);
}

void MainComponent::createRomEraseMessage(unsigned int address, unsigned int size)
{
    engine.link().createRomEraseMessage(address, size);
}

void MainComponent::createDirectReadMessage(unsigned int address, unsigned int size)
{
    engine.link().createDirectReadMessage(address, size);
}

bool MainComponent::sendAndWaitReply(const void* body, int length, int pollLimit)
{
    return engine.link().sendAndWaitReply(body, length, pollLimit);
}

// Answered from the images that the constructor loaded, not over the link as getDeviceVersion is.
int MainComponent::getRomVersion(int region, unsigned char* tag)
{
    return engine.images().getRomVersion(region, tag);
}

int MainComponent::update_RomErase(unsigned int address, unsigned int size)
{
    return engine.update_RomErase(address, size);
}

// The unnamed third argument is dropped and 0 goes on in its place; the length that counts is
// dataSize.
int MainComponent::update_RomWrite(unsigned int address, unsigned int, unsigned char* data,
                                   unsigned int dataSize)
{
    return engine.update_RomWrite(address, 0, data, dataSize);
}
