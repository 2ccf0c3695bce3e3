// The emulated QTR-4 for the page's demo: the same device model as the desktop demo, driven by the
// page's script, which plays it behind ports shaped like Web MIDI's (web/site/qtr4-demo.js).

#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/EmulatorOptions.h"
#include "firmware/FirmwareImages.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>

extern "C"
{
    // A reply leaving the device; the page delivers it later, never from inside this call.
    void emu_reply(const uint8_t* data, int size);
}

namespace
{
using namespace emulator;

std::unique_ptr<EmulatedDevice> device;
std::string portName;
std::string lastText;

const char* keep(const juce::String& text)
{
    lastText = text.toStdString();
    return lastText.c_str();
}
} // namespace

extern "C"
{
    // Builds the device from the emulator program's options, separated by spaces; returns the
    // options' error text, empty when they were understood.
    EMSCRIPTEN_KEEPALIVE const char* emu_start(const char* optionText)
    {
        juce::StringArray arguments;
        arguments.addTokens(juce::String::fromUTF8(optionText), " ", "\"");
        arguments.removeEmptyStrings();
        EmulatorOptions options;
        if (const auto error = parseEmulatorOptions(arguments, options); error.isNotEmpty())
            return keep(error);
        device = std::make_unique<EmulatedDevice>(options.settings);
        applyFaultOptions(*device, options);
        device->setReplySink([](const juce::MidiMessage& reply)
                             { emu_reply(reply.getRawData(), reply.getRawDataSize()); });
        portName = options.portName.toStdString();
        return keep({});
    }

    EMSCRIPTEN_KEEPALIVE const char* emu_port_name()
    {
        return portName.c_str();
    }

    EMSCRIPTEN_KEEPALIVE void emu_receive(const uint8_t* data, int size)
    {
        if (device != nullptr && size > 0)
            device->receive(juce::MidiMessage(data, size));
    }

    // Moves the device's clock on; replies that come due leave through emu_reply().
    EMSCRIPTEN_KEEPALIVE void emu_advance(double microseconds)
    {
        if (device != nullptr)
            device->advanceClock(EmulatedDevice::Duration(static_cast<int64_t>(microseconds)));
    }

    EMSCRIPTEN_KEEPALIVE int emu_held_replies()
    {
        return device != nullptr ? device->heldReplies() : 0;
    }

    // Microseconds until the first held reply is due; 0 when none is held.
    EMSCRIPTEN_KEEPALIVE double emu_until_next_reply()
    {
        return device != nullptr ? static_cast<double>(device->untilNextReply().count()) : 0.0;
    }

    // For the benchmark: the time the device itself has needed, in microseconds.
    EMSCRIPTEN_KEEPALIVE double emu_busy_microseconds()
    {
        return device != nullptr ? static_cast<double>(device->busyTime().count()) : 0.0;
    }

    // For tests: frames the device received, those it could not take as a request of its own
    // (broken, unknown or not meant for it), and whether the region of image slot `slot` holds
    // `image` exactly (the problem's text, empty when it does).
    EMSCRIPTEN_KEEPALIVE int emu_received_frames()
    {
        return device != nullptr ? static_cast<int>(device->receivedFrames().size()) : 0;
    }

    EMSCRIPTEN_KEEPALIVE int emu_frames_not_taken()
    {
        if (device == nullptr)
            return 0;
        const auto counters = device->counters();
        return counters.unknownCommands + counters.ignoredFrames;
    }

    // The emulator program's names of the request kinds ("identity", "begin", ...), separated by
    // spaces: the names emu_requests_of takes.
    EMSCRIPTEN_KEEPALIVE const char* emu_request_kinds()
    {
        static const std::string names = []
        {
            std::string joined;
            for (const auto kind : allRequestKinds)
                joined += (joined.empty() ? "" : " ") + std::string(nameOf(kind));
            return joined;
        }();
        return names.c_str();
    }

    // Requests of one kind the device saw, by the emulator program's name for it ("begin", ...).
    EMSCRIPTEN_KEEPALIVE int emu_requests_of(const char* kindName)
    {
        if (device == nullptr)
            return 0;
        for (const auto kind : allRequestKinds)
            if (nameOf(kind) == kindName)
                return device->counters().requestsOf(kind);
        return -1;
    }

    EMSCRIPTEN_KEEPALIVE const char* emu_region_check(int slot, const uint8_t* image, int size)
    {
        if (device == nullptr || slot < 0 || slot >= static_cast<int>(firmwareImages.size()))
            return "no such device or slot";
        const auto check = device->regionHolds(firmwareImages[static_cast<size_t>(slot)].region,
                                               {image, static_cast<size_t>(size)});
        return keep(check ? juce::String() : check.problem);
    }

    EMSCRIPTEN_KEEPALIVE const char* emu_flash_check()
    {
        if (device == nullptr)
            return "no device";
        if (const auto check = device->programmedOnlyWhereErasedThisUpdate(); !check)
            return keep(check.problem);
        if (const auto check = device->pcieUntouched(); !check)
            return keep(check.problem);
        return keep({});
    }
}
