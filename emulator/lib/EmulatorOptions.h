#pragma once

#include "emulator/lib/DeviceSettings.h"
#include "emulator/lib/ReplyFaults.h"
#include "emulator/lib/RequestKind.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

namespace emulator
{
class EmulatedDevice;

// Faults that replace a kind's own once its `nthRequest`-th request arrives ("--at").
struct LaterFaultOptions
{
    RequestKind kind;
    int nthRequest;
    ReplyFaults faults;
};

// The emulator program's command line: how the device starts, its faults, and what to do on exit.
struct EmulatorOptions
{
    DeviceSettings settings;
    std::array<ReplyFaults, requestKindCount> faults{};
    std::vector<LaterFaultOptions> laterFaults;
    std::optional<int> pullCableAfterPackets;
    juce::String portName{"QTR-4 (emulated)"};
    juce::File dumpFile;
    // A raw MIDI device to play the device on as well, e.g. a USB-MIDI gadget's "hw:fmidi,0".
    juce::String rawMidiDevice;
    bool watchStdin = true;
    bool showHelp = false;
};

// Fills `options` from the arguments (program name excluded); the error text, or empty.
juce::String parseEmulatorOptions(const juce::StringArray& arguments, EmulatorOptions& options);

juce::String emulatorUsage();

// Gives the device the options' faults and cable.
void applyFaultOptions(EmulatedDevice& device, const EmulatorOptions& options);
} // namespace emulator
