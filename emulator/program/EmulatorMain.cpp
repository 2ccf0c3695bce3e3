/*
 * Runs the emulated device as a process: it reads the options, opens the virtual MIDI ports and,
 * on Linux, an optional raw MIDI device, then serves requests until told to stop. Requests from
 * either side go into the one device, and its replies leave through a sink that picks the side
 * that took the latest request. Shutdown runs in the order of use: the input stops first, then the
 * clock, then the sink is cleared, and only then are the raw link's figures printed and the flash
 * written.
 */
#include "emulator/lib/DeviceStatus.h"
#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/EmulatorOptions.h"
#include "emulator/lib/RealTimeClock.h"
#include "emulator/lib/ReplyFrames.h"
#include "emulator/program/StopRequest.h"

#if JUCE_LINUX
#include "emulator/transport/linux/RawMidiDeviceLink.h"
#endif

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <iostream>

using namespace emulator;

namespace
{
// Each failure has its own exit status, so a script can tell which step went wrong; success and
// "--help" give 0.
constexpr int usageError = 2;
constexpr int noVirtualPorts = 3;
constexpr int dumpFailed = 4;
constexpr int noRawMidiDevice = 5;

// Passes messages from the virtual input on to the device. It keeps only a reference, so the
// device must outlive it.
class DeviceInput : public juce::MidiInputCallback
{
public:
    explicit DeviceInput(EmulatedDevice& target) : device(target) {}

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // Called before the device sees the message, because a reply sent from within receive is
        // routed by which link took the latest request.
        if (onRequest)
            onRequest();
        device.receive(message);
    }

    // Empty unless a raw MIDI device is open. It is set before the input starts, so it does not
    // change while messages arrive.
    std::function<void()> onRequest;

private:
    EmulatedDevice& device;
};

juce::String whyNoVirtualPorts()
{
#if JUCE_LINUX || JUCE_BSD
    // Without this node there is no sequencer to ask; with it, the sequencer is there and the
    // refusal was its own.
    if (!juce::File("/dev/snd/seq").exists())
        return "no ALSA sequencer is available on this machine (/dev/snd/seq does not exist; "
               "load the snd-seq kernel module or run where sound devices are present)";
    return "the ALSA sequencer refused to create them";
#else
    return "this system's MIDI layer does not support virtual ports";
#endif
}

// Each refusal with its status byte and where it fell among the replies, and how many requests
// repeated the one before them (the updater's retries): whether a refusal followed a lost reply
// or a frame the device misread is told by these.
void reportRefusalsAndRepeats(const EmulatedDevice& device, const juce::String& link)
{
    const auto replies = device.sentReplies();
    for (std::size_t index = 0; index < replies.size(); ++index)
    {
        // Frames that are not status replies give no value and are skipped, but they still count
        // in the numbering, so "reply 3" is the third reply of any sort.
        const auto status = statusOf(replies[index]);
        if (status && *status != DeviceStatus::done)
            std::cout << "  reply " << index + 1 << " of " << replies.size() << ": status 0x"
                      << juce::String::toHexString(*status) << std::endl;
    }
    const auto requests = device.receivedFrames();
    int repeats = 0;
    // Starts at 1 to have a neighbour to compare with, which also covers an empty list. Frames A A
    // A B B count as three repeats.
    for (std::size_t index = 1; index < requests.size(); ++index)
        if (requests[index] == requests[index - 1])
            ++repeats;
    std::cout << "qtr4-emulator: " << link << ": " << repeats
              << " requests the same as the one before them (retries)" << std::endl;
}

// Replaces the file if it exists; false when it could not be written.
bool dumpFlash(const EmulatedDevice& device, const juce::File& file)
{
    const auto flash = device.flashContents();
    return file.replaceWithData(flash.data(), flash.size());
}
} // namespace

int main(int argc, char* argv[])
{
    EmulatorOptions options;
    const auto error = parseEmulatorOptions(juce::StringArray(argv + 1, argc - 1), options);
    // Checked before the help switch, so a wrong argument prints its error, and the usage goes to
    // the error stream, even when "--help" was given.
    if (error.isNotEmpty())
    {
        std::cerr << "qtr4-emulator: " << error << "\n\n" << emulatorUsage();
        return usageError;
    }
    if (options.showHelp)
    {
        std::cout << emulatorUsage();
        return 0;
    }

    // Declared before the receiver, the ports and the raw link, so it is destroyed after all of
    // them.
    EmulatedDevice device(options.settings);
    // Done before the ports exist, so the very first request already meets its faults.
    applyFaultOptions(device, options);
    DeviceInput receiver(device);
    auto input = juce::MidiInput::createNewDevice(options.portName, &receiver);
    auto output = juce::MidiOutput::createNewDevice(options.portName);
    if (input == nullptr || output == nullptr)
    {
        std::cerr << "qtr4-emulator: cannot create the virtual MIDI ports: " << whyNoVirtualPorts()
                  << "\n";
        return noVirtualPorts;
    }

#if JUCE_LINUX
    // Stays null when no raw device was asked for; the reply sink and the shutdown code test for
    // that.
    std::unique_ptr<emulator::RawMidiDeviceLink> rawLink;
    if (options.rawMidiDevice.isNotEmpty())
    {
        rawLink = emulator::RawMidiDeviceLink::open(options.rawMidiDevice.toStdString(), device);
        if (rawLink == nullptr)
        {
            std::cerr << "qtr4-emulator: cannot open the raw MIDI device " << options.rawMidiDevice
                      << " for input and output\n";
            return noRawMidiDevice;
        }
        // Tells the raw link that a request came in through the virtual port, so that the reply
        // does not go to the raw device.
        receiver.onRequest = [&rawLink] { rawLink->otherLinkTookRequest(); };
    }
    // A reply goes back the way its request came.
    device.setReplySink(
        [&output, &rawLink](const juce::MidiMessage& reply)
        {
            if (rawLink != nullptr && rawLink->tookLatestRequest())
                rawLink->sendReply(reply);
            else
                output->sendMessageNow(reply);
        });
#else
    device.setReplySink([&output](const juce::MidiMessage& reply)
                        { output->sendMessageNow(reply); });
#endif
    {
        // The block limits the clock's life: it ends after the input has stopped and before the
        // reply sink is cleared.
        const RealTimeClock clock(device);
        // Started only now, when the sink and the clock are in place to answer the first request.
        input->start();
        std::cout << "qtr4-emulator: \"" << options.portName << "\" is ready ("
                  << (options.settings.versionUpMode ? "Version-up mode" : "normal mode")
                  << "); stop with Ctrl+C" << (options.watchStdin ? " or end of input" : "")
                  << std::endl;
        waitForStopRequest(options.watchStdin);
        input->stop();
    }
    // The sink refers to the output and the raw link, so it is dropped before the link is
    // destroyed.
    device.setReplySink({});
#if JUCE_LINUX
    if (rawLink != nullptr)
    {
        // Reading ends before the figures below are taken.
        rawLink->stopReading();
        std::cout << "qtr4-emulator: raw MIDI " << options.rawMidiDevice << ": "
                  << rawLink->messagesIn() << " requests (" << rawLink->bytesIn() << " bytes) in, "
                  << rawLink->messagesOut() << " replies out; " << device.receivedFrames().size()
                  << " requests reached the device in all" << std::endl;
        const auto broken = rawLink->brokenFrames();
        std::cout << "qtr4-emulator: raw MIDI " << options.rawMidiDevice << ": " << broken.size()
                  << " broken frames, " << rawLink->codePacketsIn() << " code packets whole"
                  << (broken.empty() ? "" : "; broken:") << std::endl;
        for (const auto& frame : broken)
            std::cout << "  " << frame << std::endl;
        // A program that stopped on a refusal is told apart from one that misread a reply.
        std::cout << "qtr4-emulator: raw MIDI " << options.rawMidiDevice << ": "
                  << device.counters().refusals << " requests refused (a status other than done)"
                  << std::endl;
        reportRefusalsAndRepeats(device, "raw MIDI " + options.rawMidiDevice);
        // The receiver's hook calls through this pointer, so the input must have stopped by now.
        rawLink.reset();
    }
#endif

    // A default File means "--dump" was not given. The early returns above write no dump.
    if (options.dumpFile != juce::File() && !dumpFlash(device, options.dumpFile))
    {
        std::cerr << "qtr4-emulator: cannot write the flash to "
                  << options.dumpFile.getFullPathName() << "\n";
        return dumpFailed;
    }
    return 0;
}
