#pragma once

#include "emulator/lib/EmulatedDevice.h"
#include "emulator/transport/VirtualMidiPorts.h"

namespace emulator
{
inline const juce::String emulatedPortName{"QTR-4 (emulated)"};

// Where the device sits among the virtual ports.
struct VirtualDevicePorts
{
    int input = -1;  // the updater's input: the device's replies arrive here
    int output = -1; // the updater's output: what is sent here reaches the device
};

// Adds an input and an output named `name` to `ports` and wires them to `device`: a message
// sent to the output is handled by the device on the sending thread, and its replies are queued
// onto the input's delivery thread. After waitUntilIdle() the reply to a send has been delivered
// unless the device holds it back. The device must outlive every send through the ports.
VirtualDevicePorts connectToVirtualPorts(EmulatedDevice& device, VirtualMidiPorts& ports,
                                         const juce::String& name = emulatedPortName);
} // namespace emulator
