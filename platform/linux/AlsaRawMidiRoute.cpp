/*
 * Finds the raw MIDI output behind a sequencer port by working out a candidate from the port's
 * number and then checking it by name. findRawMidiOutput asks the sequencer for the client's card
 * and the port's name, computes the subdevice, and asks the card's control interface what that
 * subdevice is called. The subdevice is returned only when the name the bridge would give it
 * equals the port's real name; a step that fails ends the search with nothing. The sequencer and
 * control handles close themselves on every way out.
 */
#include "platform/linux/AlsaRawMidiRoute.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
struct SequencerCloser
{
    void operator()(snd_seq_t* sequencer) const { snd_seq_close(sequencer); }
};
struct ControlCloser
{
    void operator()(snd_ctl_t* control) const { snd_ctl_close(control); }
};
using Sequencer = std::unique_ptr<snd_seq_t, SequencerCloser>;
using Control = std::unique_ptr<snd_ctl_t, ControlCloser>;

Sequencer openSequencer()
{
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return nullptr;
    return Sequencer(sequencer);
}

// The card of a kernel client, or nothing for user-space clients and card-less kernel clients.
std::optional<int> cardOfKernelClient(snd_seq_t* sequencer, int client)
{
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca(&info);
    if (snd_seq_get_any_client_info(sequencer, client, info) < 0)
        return std::nullopt;
    const int card = snd_seq_client_info_get_card(info);
    // A negative card number means that no card stands behind the client.
    if (snd_seq_client_info_get_type(info) != SND_SEQ_KERNEL_CLIENT || card < 0)
        return std::nullopt;
    return card;
}

// The port's name when the port stands for hardware.
std::optional<std::string> hardwarePortName(snd_seq_t* sequencer, const SequencerAddress& address)
{
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    if (snd_seq_get_any_port_info(sequencer, address.client, address.port, info) < 0)
        return std::nullopt;
    if ((snd_seq_port_info_get_type(info) & SND_SEQ_PORT_TYPE_HARDWARE) == 0)
        return std::nullopt;
    // The name points into info, which lives on this function's stack, so it is copied into a
    // string before returning.
    return std::string(snd_seq_port_info_get_name(info));
}

Control openControl(int card)
{
    snd_ctl_t* control = nullptr;
    const auto name = "hw:" + std::to_string(card);
    if (snd_ctl_open(&control, name.c_str(), 0) < 0)
        return nullptr;
    return Control(control);
}

// Asks about subdevice 0, whose info also carries the count for the whole device in that
// direction. A direction the device lacks counts as 0, which leaves the other one to decide in
// outputNames.
int subdeviceCount(snd_ctl_t* control, int device, snd_rawmidi_stream_t stream)
{
    snd_rawmidi_info_t* info = nullptr;
    snd_rawmidi_info_alloca(&info);
    snd_rawmidi_info_set_device(info, static_cast<unsigned>(device));
    snd_rawmidi_info_set_subdevice(info, 0);
    snd_rawmidi_info_set_stream(info, stream);
    if (snd_ctl_rawmidi_info(control, info) < 0)
        return 0;
    return static_cast<int>(snd_rawmidi_info_get_subdevices_count(info));
}

// Names of an output subdevice, or nothing when the card has no such output.
std::optional<RawMidiSubdeviceNames> outputNames(const RawMidiSubdevice& subdevice)
{
    const auto control = openControl(subdevice.card);
    if (control == nullptr)
        return std::nullopt;
    snd_rawmidi_info_t* info = nullptr;
    snd_rawmidi_info_alloca(&info);
    snd_rawmidi_info_set_device(info, static_cast<unsigned>(subdevice.device));
    snd_rawmidi_info_set_subdevice(info, static_cast<unsigned>(subdevice.subdevice));
    snd_rawmidi_info_set_stream(info, SND_RAWMIDI_STREAM_OUTPUT);
    if (snd_ctl_rawmidi_info(control.get(), info) < 0)
        return std::nullopt;
    // A device with one output and two inputs counts 2 here, so bridgedPortName numbers the port
    // of its single output as well.
    const int count =
        std::max(subdeviceCount(control.get(), subdevice.device, SND_RAWMIDI_STREAM_OUTPUT),
                 subdeviceCount(control.get(), subdevice.device, SND_RAWMIDI_STREAM_INPUT));
    return RawMidiSubdeviceNames{snd_rawmidi_info_get_name(info),
                                 snd_rawmidi_info_get_subdevice_name(info), count};
}
} // namespace

std::optional<RawMidiSubdevice> findRawMidiOutput(std::string_view identifier)
{
    const auto address = parseSequencerAddress(identifier);
    if (!address)
        return std::nullopt;
    const auto sequencer = openSequencer();
    if (sequencer == nullptr)
        return std::nullopt;
    const auto card = cardOfKernelClient(sequencer.get(), address->client);
    if (!card)
        return std::nullopt;
    const auto portName = hardwarePortName(sequencer.get(), *address);
    if (!portName)
        return std::nullopt;
    // The arithmetic yields some subdevice for any port number, so this is only a candidate until
    // the names agree: port 0 on card 1 gives device 0, subdevice 0.
    const auto subdevice = bridgedSubdevice(*card, address->port);
    const auto names = outputNames(subdevice);
    if (!names || bridgedPortName(subdevice, *names) != *portName)
        return std::nullopt;
    return subdevice;
}
