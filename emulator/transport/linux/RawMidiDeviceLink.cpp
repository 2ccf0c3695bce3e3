#include "emulator/transport/linux/RawMidiDeviceLink.h"

namespace emulator
{
std::unique_ptr<RawMidiDeviceLink> RawMidiDeviceLink::open(const std::string& deviceName,
                                                           EmulatedDevice& device)
{
    auto in = AlsaRawMidiInput::open(deviceName);
    auto out = AlsaRawMidiOutput::open(deviceName);
    if (in == nullptr || out == nullptr)
        return nullptr;
    return std::unique_ptr<RawMidiDeviceLink>(
        new RawMidiDeviceLink(std::move(in), std::move(out), device));
}

RawMidiDeviceLink::RawMidiDeviceLink(std::unique_ptr<AlsaRawMidiInput> in,
                                     std::unique_ptr<AlsaRawMidiOutput> out, EmulatedDevice& device)
    : input(std::move(in)), output(std::move(out)), target(device),
      assembler(
          [this](const std::vector<std::uint8_t>& message)
          {
              ++received;
              receivedBytes += static_cast<long long>(message.size());
              latestRequestHere = true;
              target.receive(juce::MidiMessage(message.data(), static_cast<int>(message.size())));
          }),
      reader([this] { readUntilStopped(); })
{
}

RawMidiDeviceLink::~RawMidiDeviceLink()
{
    stopping = true;
    reader.join();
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
