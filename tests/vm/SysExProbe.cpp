// A tool for the VM tests: sends one long SysEx to a MIDI output through JUCE's sequencer output
// or through the updater's own output, and on the gadget side reports what arrived.
//   sysex-probe routes                      each output: name, JUCE identifier, how it is written
//   sysex-probe position input|output NAME  where NAME stands in JUCE's list (from 0), and the
//                                           list's length: "POSITION LENGTH"
//   sysex-probe send NAME LENGTH juce|updater
//   sysex-probe receive DEVICE SECONDS COUNT   prints "received N bytes whole|cut" per message
#include "emulator/transport/linux/AlsaRawMidiInput.h"
#include "platform/JuceMidiPorts.h"
#include "platform/linux/AlsaRawMidiRoute.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::uint8_t patternByte(std::size_t position)
{
    return static_cast<std::uint8_t>((position * 7 + 3) & 0x7F);
}

// A SysEx of `length` bytes on the wire whose body follows the probe's pattern.
juce::MidiMessage probeMessage(std::size_t length)
{
    std::vector<std::uint8_t> body(length - 2);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = patternByte(i);
    return juce::MidiMessage::createSysExMessage(body.data(), static_cast<int>(body.size()));
}

// Whether a message runs F0, the pattern, F7 with nothing missing.
bool isWhole(const std::vector<std::uint8_t>& message)
{
    if (message.size() < 2 || message.back() != 0xF7)
        return false;
    for (std::size_t i = 1; i + 1 < message.size(); ++i)
        if (message[i] != patternByte(i - 1))
            return false;
    return true;
}

// The stream cut at each F0: a message the kernel cut short lost its F7 too, so only the next
// start shows where it ended.
std::vector<std::vector<std::uint8_t>> splitAtStarts(const std::vector<std::uint8_t>& stream)
{
    std::vector<std::vector<std::uint8_t>> messages;
    for (const auto byte : stream)
    {
        if (byte == 0xF0)
            messages.emplace_back();
        if (!messages.empty())
            messages.back().push_back(byte);
    }
    return messages;
}

int listRoutes()
{
    for (const auto& device : juce::MidiOutput::getAvailableDevices())
    {
        const auto subdevice = findRawMidiOutput(device.identifier.toStdString());
        const auto route = subdevice ? "raw " + rawMidiDeviceName(*subdevice) : "sequencer";
        std::printf("%s\t%s\t%s\n", device.name.toRawUTF8(), device.identifier.toRawUTF8(),
                    route.c_str());
    }
    return 0;
}

int printPosition(const juce::String& direction, const juce::String& name)
{
    const auto devices = direction == "input" ? juce::MidiInput::getAvailableDevices()
                                              : juce::MidiOutput::getAvailableDevices();
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
        {
            std::printf("%d %d\n", i, devices.size());
            return 0;
        }
    std::fprintf(stderr, "no %s named \"%s\"\n", direction.toRawUTF8(), name.toRawUTF8());
    return 1;
}

int send(const juce::String& name, std::size_t length, const juce::String& path)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    int index = -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].name == name)
            index = i;
    if (index < 0)
    {
        std::fprintf(stderr, "no output named \"%s\"\n", name.toRawUTF8());
        return 1;
    }
    const auto message = probeMessage(length);
    if (path == "juce")
    {
        auto output = juce::MidiOutput::openDevice(devices[index].identifier);
        if (output == nullptr)
            return 1;
        output->sendMessageNow(message);
    }
    else
    {
        JuceMidiPorts ports;
        auto output = ports.openOutput(index);
        if (output == nullptr)
            return 1;
        output->sendMessageNow(message);
    }
    std::printf("sent %zu bytes through %s\n", length, path.toRawUTF8());
    return 0;
}

int receive(const std::string& device, int seconds, int count)
{
    auto input = emulator::AlsaRawMidiInput::open(device);
    if (input == nullptr)
    {
        std::fprintf(stderr, "cannot open %s\n", device.c_str());
        return 1;
    }
    std::printf("listening on %s\n", device.c_str());
    std::fflush(stdout);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::uint8_t> stream;
    int ends = 0;
    while (ends < count && Clock::now() < deadline && !input->hasFailed())
    {
        const auto bytes = input->read(100);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        for (const auto byte : bytes)
            ends += byte == 0xF7 ? 1 : 0;
    }
    // A cut message has no end byte: wait a moment for whatever may still follow it.
    for (auto bytes = input->read(2000); !bytes.empty(); bytes = input->read(2000))
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    int whole = 0;
    for (const auto& message : splitAtStarts(stream))
    {
        const bool ok = isWhole(message);
        whole += ok ? 1 : 0;
        std::printf("received %zu bytes %s\n", message.size(), ok ? "whole" : "cut");
    }
    return whole == count ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "routes")
        return listRoutes();
    if (args.size() == 3 && args[0] == "position")
        return printPosition(juce::String(args[1]), juce::String(args[2]));
    if (args.size() == 4 && args[0] == "send")
        return send(juce::String(args[1]), std::stoul(args[2]), juce::String(args[3]));
    if (args.size() == 4 && args[0] == "receive")
        return receive(args[1], std::stoi(args[2]), std::stoi(args[3]));
    std::fprintf(stderr, "usage: sysex-probe routes | position input|output NAME | "
                         "send NAME LENGTH juce|updater | "
                         "receive DEVICE SECONDS COUNT\n");
    return 2;
}
