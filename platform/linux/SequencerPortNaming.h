#pragma once

#include <optional>
#include <string>
#include <string_view>

// How an ALSA sequencer port relates to the raw MIDI device behind it, worked out from names and
// numbers alone so that the rules hold without a sound card.

struct SequencerAddress
{
    int client = 0;
    int port = 0;
};

// JUCE identifies an ALSA sequencer port as "<client>-<port>".
std::optional<SequencerAddress> parseSequencerAddress(std::string_view identifier);

struct RawMidiSubdevice
{
    int card = 0;
    int device = 0;
    int subdevice = 0;
};

// The kernel's MIDI bridge gives each card one sequencer client and numbers its ports
// device * 32 + subdevice.
RawMidiSubdevice bridgedSubdevice(int card, int port);

// The alsa-lib name that opens exactly that subdevice, e.g. "hw:1,0,0".
std::string rawMidiDeviceName(const RawMidiSubdevice& subdevice);

// What the raw MIDI device reports about one of its subdevices.
struct RawMidiSubdeviceNames
{
    std::string deviceName;
    std::string subdeviceName;
    // The larger of the device's output and input subdevice counts.
    int subdeviceCount = 1;
};

// The name the kernel's bridge gives the port of that subdevice: comparing it with the port's
// real name tells a bridged hardware port from a kernel client that merely shares the number.
std::string bridgedPortName(const RawMidiSubdevice& subdevice, const RawMidiSubdeviceNames& names);
