/*
 * Joins a device to in-process ports: sending runs the device on the caller's thread, while its
 * replies go through the ports' queue.
 */
#include "emulator/transport/VirtualDeviceLink.h"

namespace emulator
{
VirtualDevicePorts connectToVirtualPorts(EmulatedDevice& device, VirtualMidiPorts& ports,
                                         const juce::String& name)
{
    VirtualDevicePorts placed;
    placed.input = ports.addInput(name);
    // The input position is captured by value because `placed` is a local.
    device.setReplySink([&ports, input = placed.input](const juce::MidiMessage& reply)
                        { ports.deliver(input, reply); });
    placed.output =
        ports.addOutput(name, [&device](const juce::MidiMessage& sent) { device.receive(sent); });
    return placed;
}
} // namespace emulator
