#pragma once

#include "platform/linux/SequencerPortNaming.h"

#include <optional>
#include <string_view>

// The raw MIDI output behind a sequencer port that the kernel bridges to hardware (a USB-MIDI
// device, a sound card's MIDI port), or nothing for software ports: other programs' ports,
// snd-virmidi, Midi Through. `identifier` is JUCE's "<client>-<port>". Linux only.
std::optional<RawMidiSubdevice> findRawMidiOutput(std::string_view identifier);
