#pragma once

#include "emulator/lib/EmulatedDevice.h"
#include "emulator/transport/linux/AlsaRawMidiInput.h"
#include "platform/SysExAssembler.h"
#include "platform/linux/AlsaRawMidiOutput.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emulator
{
// The emulated device on a raw MIDI device, such as the gadget side of a USB-MIDI gadget
// ("hw:fmidi,0"): whole SysEx messages read from it go to the device, and replies to requests
// that came this way are written back to it. Whatever it reads that is not a whole SysEx message
// is kept as a broken frame: the device would never see it. Linux only.
class RawMidiDeviceLink
{
public:
    // Null when the device cannot be opened for both input and output.
    static std::unique_ptr<RawMidiDeviceLink> open(const std::string& deviceName,
                                                   EmulatedDevice& device);
    ~RawMidiDeviceLink();
    RawMidiDeviceLink(const RawMidiDeviceLink&) = delete;
    RawMidiDeviceLink& operator=(const RawMidiDeviceLink&) = delete;

    // Whether the latest request reached the device through this link, so that its reply
    // belongs here; another link that passes a request on clears it.
    bool tookLatestRequest() const { return latestRequestHere; }
    void otherLinkTookRequest() { latestRequestHere = false; }
    void sendReply(const juce::MidiMessage& reply);

    long long messagesIn() const { return received; }
    long long bytesIn() const { return receivedBytes; }
    long long codePacketsIn() const { return receivedCodePackets; }
    long long messagesOut() const { return sent; }

    // Stops reading; what was left unfinished becomes a broken frame.
    void stopReading();
    // One line per broken frame so far, in the order they came: the seconds since the link
    // opened, then the frame's description.
    std::vector<std::string> brokenFrames() const;

private:
    RawMidiDeviceLink(std::unique_ptr<AlsaRawMidiInput> in, std::unique_ptr<AlsaRawMidiOutput> out,
                      EmulatedDevice& device);
    void readUntilStopped();
    void keepBrokenFrame(const BrokenFrame& frame);

    std::unique_ptr<AlsaRawMidiInput> input;
    std::unique_ptr<AlsaRawMidiOutput> output;
    EmulatedDevice& target;
    SysExAssembler assembler;
    std::atomic<bool> latestRequestHere{false};
    std::atomic<bool> stopping{false};
    std::atomic<long long> received{0};
    std::atomic<long long> receivedBytes{0};
    std::atomic<long long> receivedCodePackets{0};
    std::atomic<long long> sent{0};
    const std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
    mutable std::mutex brokenFramesLock;
    std::vector<std::string> broken;
    std::thread reader;
};
} // namespace emulator
