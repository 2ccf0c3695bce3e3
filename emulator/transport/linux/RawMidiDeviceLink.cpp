/*
 * Connects a raw MIDI device to the emulated one through a reader thread: bytes go into the
 * assembler, which calls back with whole messages for the device or with broken frames to record.
 * The counters and flags are atomic and the broken-frame list has its own lock, so other threads
 * can query them while reading goes on.
 */
#include "emulator/transport/linux/RawMidiDeviceLink.h"

#include <cstdio>
#include <iostream>

namespace
{
bool isCodePacket(const std::vector<std::uint8_t>& message)
{
    constexpr std::size_t commandAt = 4;
    constexpr std::uint8_t codePacketCommand = 0x02;
    // The size test comes first, so a message of four bytes or fewer is simply not a code packet.
    return message.size() > commandAt && message[commandAt] == codePacketCommand;
}
} // namespace

namespace emulator
{

std::unique_ptr<RawMidiDeviceLink> RawMidiDeviceLink::open(const std::string& deviceName,
                                                           EmulatedDevice& device)
{
    auto in = AlsaRawMidiInput::open(deviceName);
    auto out = AlsaRawMidiOutput::open(deviceName);
    // If only one direction opened, its unique_ptr releases it on return.
    if (in == nullptr || out == nullptr)
        return nullptr;
    return std::unique_ptr<RawMidiDeviceLink>(
        new RawMidiDeviceLink(std::move(in), std::move(out), device));
}

// `reader` is the last member declared, so its thread starts only once everything it uses has been
// built.
RawMidiDeviceLink::RawMidiDeviceLink(std::unique_ptr<AlsaRawMidiInput> in,
                                     std::unique_ptr<AlsaRawMidiOutput> out, EmulatedDevice& device)
    : input(std::move(in)), output(std::move(out)), target(device),
      assembler(
          [this](const std::vector<std::uint8_t>& message)
          {
              ++received;
              receivedBytes += static_cast<long long>(message.size());
              if (isCodePacket(message))
                  ++receivedCodePackets;
              // Set before the device sees the message, so a reply made inside receive() already
              // finds it true.
              latestRequestHere = true;
              target.receive(juce::MidiMessage(message.data(), static_cast<int>(message.size())));
          },
          [this](const BrokenFrame& frame) { keepBrokenFrame(frame); }),
      reader([this] { readUntilStopped(); })
{
}

RawMidiDeviceLink::~RawMidiDeviceLink()
{
    stopReading();
}

void RawMidiDeviceLink::stopReading()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop.
    if (!reader.joinable())
        return;
    stopping = true;
    reader.join();
    // Only after the join, because the reader thread feeds the assembler without a lock. A
    // leftover frame is then recorded on the calling thread.
    assembler.finish();
}

std::vector<std::string> RawMidiDeviceLink::brokenFrames() const
{
    const std::lock_guard guard(brokenFramesLock);
    return broken;
}

void RawMidiDeviceLink::keepBrokenFrame(const BrokenFrame& frame)
{
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - opened;
    char seconds[32];
    // For example, 1.5 seconds after opening gives "1.500 s: ".
    std::snprintf(seconds, sizeof seconds, "%.3f s: ", since.count());
    const auto line = seconds + describe(frame);
    // Also at once, so that a run that never ends still shows what it saw.
    std::cout << "qtr4-emulator: broken frame at " << line << std::endl;
    const std::lock_guard guard(brokenFramesLock);
    broken.push_back(line);
}

void RawMidiDeviceLink::sendReply(const juce::MidiMessage& reply)
{
    if (output->write(reply.getRawData(), static_cast<size_t>(reply.getRawDataSize())))
        ++sent;
}

void RawMidiDeviceLink::readUntilStopped()
{
    // Short waits, so that a stop request is seen within a tenth of a second.
    while (!stopping && !input->hasFailed())
    {
        const auto bytes = input->read(100);
        assembler.feed(bytes.data(), bytes.size());
    }
}
} // namespace emulator
