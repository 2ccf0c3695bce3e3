/*
 * Turns the program's command line into EmulatorOptions, then hands the fault part of it to a
 * device. The parser goes through the arguments once, left to right, sets the plain switches
 * itself and looks up an option with a value in a table of handlers; a handler checks its text,
 * writes straight into the options and returns false to refuse. Order matters, because a fault
 * belongs to the last "--at" before it and a later option overwrites an earlier one. Parsing ends
 * at the first error, and what earlier arguments have set by then stays set.
 */
#include "emulator/lib/EmulatorOptions.h"
#include "emulator/lib/DeviceTimings.h"
#include "emulator/lib/EmulatedDevice.h"

#include <functional>
#include <map>

namespace emulator
{
namespace
{
// The match is exact, so "Read" names no kind, whereas region names are matched in any case.
std::optional<RequestKind> kindNamed(const juce::String& name)
{
    // The name is built from pointer and size because a string_view does not promise a terminating
    // zero.
    for (const auto kind : allRequestKinds)
        if (name == juce::String(nameOf(kind).data(), nameOf(kind).size()))
            return kind;
    return std::nullopt;
}

// The Pcie region is not in the table, so no tag can be set for it.
std::optional<int> regionNamed(const juce::String& name)
{
    static const std::map<juce::String, int> codes{{"boot", RomRegion::Boot},
                                                   {"system", RomRegion::System},
                                                   {"subsystem", RomRegion::SubSystem},
                                                   {"dsp", RomRegion::Dsp},
                                                   {"cpld", RomRegion::Cpld}};
    // The keys are lower case, so "DSP" and "dsp" both find the same region.
    const auto found = codes.find(name.toLowerCase());
    if (found == codes.end())
        return std::nullopt;
    return found->second;
}

// Reads an unsigned decimal number with both bounds included. A sign, a space or a decimal point
// makes the text invalid: "-5", "+5" and "1.5" are all refused.
std::optional<int> number(const juce::String& text, int lowest, int highest)
{
    // The test for empty text is needed because containsOnly is true for a string without
    // characters.
    if (text.isEmpty() || !text.containsOnly("0123456789"))
        return std::nullopt;
    // Read as 64 bits so that the range is checked before narrowing: 4294967301 is refused here,
    // where a 32-bit value would have wrapped to 5.
    const auto value = text.getLargeIntValue();
    if (value < lowest || value > highest)
        return std::nullopt;
    return static_cast<int>(value);
}

// The number of requests a fault lasts for. The upper bound lies far below `always`, the largest
// int, so a typed number cannot turn into a permanent fault.
std::optional<int> count(const juce::String& text)
{
    if (text == "always")
        return ReplyFaults::always;
    return number(text, 0, 1000000);
}

// "KIND=VALUE" or "KIND=VALUE,COUNT"; COUNT defaults to `always`.
struct FaultArgument
{
    RequestKind kind;
    // Kept as text, since its range and meaning depend on the option: a count, milliseconds or a
    // status.
    juce::String value;
    int times;
};

// Splits at the first "=" and then at the first comma. "read=250,3" gives DirectRead, "250" and 3;
// "read=250" gives the same value with `always`; "read=250," is refused, because the empty count
// is not a number.
std::optional<FaultArgument> faultArgument(const juce::String& text)
{
    const auto kind = kindNamed(text.upToFirstOccurrenceOf("=", false, false));
    // Without "=" the text before it is the whole text, so a bare "read" would pass as a kind; the
    // second test refuses it.
    if (!kind || !text.contains("="))
        return std::nullopt;
    const auto rest = text.fromFirstOccurrenceOf("=", false, false);
    const auto times = rest.contains(",") ? count(rest.fromFirstOccurrenceOf(",", false, false))
                                          : std::optional<int>(ReplyFaults::always);
    if (!times)
        return std::nullopt;
    return FaultArgument{*kind, rest.upToFirstOccurrenceOf(",", false, false), *times};
}

using Handler = std::function<bool(const juce::String& value, EmulatorOptions& options)>;

// Where a fault option of `kind` goes: the faults of the last "--at", which must name the same
// kind, or else the kind's own from the start; nullptr when they disagree.
ReplyFaults* faultsFor(EmulatorOptions& options, RequestKind kind)
{
    if (options.laterFaults.empty())
        return &options.faults[indexOf(kind)];
    // The result points into the vector, so it must be used before the next "--at" appends an
    // entry and may move the others. The handlers write through it at once and do not keep it.
    auto& later = options.laterFaults.back();
    return later.kind == kind ? &later.faults : nullptr;
}

// A fault whose value is the number of requests it applies to.
Handler countedFault(int ReplyFaults::*field)
{
    // The member pointer picks the counter, so one body serves several options that differ only in
    // the field they set.
    return [field](const juce::String& value, EmulatorOptions& options)
    {
        const auto fault = faultArgument(value);
        const auto times = fault ? count(fault->value) : std::nullopt;
        auto* plan = fault ? faultsFor(options, fault->kind) : nullptr;
        // Both failures are caught before the write, so a refused value leaves the plan as it was.
        if (!times || plan == nullptr)
            return false;
        plan->*field = *times;
        return true;
    };
}

// Maps each option that takes a value to its handler. An option added here is accepted by the
// parser without further change, but the usage text must be extended by hand.
const std::map<juce::String, Handler>& valueOptions()
{
    // Built on the first call and shared by later ones, so iterators from separate calls belong to
    // the same map and can be compared.
    static const std::map<juce::String, Handler> handlers{
        {"--name",
         [](const juce::String& value, EmulatorOptions& options)
         {
             options.portName = value;
             return value.isNotEmpty();
         }},
        {"--tag",
         [](const juce::String& value, EmulatorOptions& options)
         {
             const auto region = regionNamed(value.upToFirstOccurrenceOf("=", false, false));
             const auto tag = value.fromFirstOccurrenceOf("=", false, false);
             // The length must match exactly: "dsp=1.2" is refused, not padded with spaces.
             // "erased" cannot be taken for a tag, as it is longer than the four characters a tag
             // has.
             if (!region ||
                 (tag.length() != static_cast<int>(VersionTag::length) && tag != "erased"))
                 return false;
             options.settings.factoryTags[*region] =
                 tag == "erased" ? erasedTag : versionTag(tag.toStdString());
             return true;
         }},
        {"--family",
         [](const juce::String& value, EmulatorOptions& options)
         {
             // Stops at 127 because the byte travels inside a SysEx message, where data bytes have
             // the top bit clear.
             const auto family = number(value, 0, 127);
             if (family)
                 options.settings.familyByte = static_cast<uint8_t>(*family);
             return family.has_value();
         }},
        {"--drop-requests", countedFault(&ReplyFaults::dropRequests)},
        {"--drop-replies", countedFault(&ReplyFaults::dropReplies)},
        {"--corrupt", countedFault(&ReplyFaults::corruptChecksums)},
        {"--other-device", countedFault(&ReplyFaults::answerAsOtherDevice)},
        {"--delay",
         [](const juce::String& value, EmulatorOptions& options)
         {
             const auto fault = faultArgument(value);
             const auto ms = fault ? number(fault->value, 0, 3600000) : std::nullopt;
             auto* plan = fault ? faultsFor(options, fault->kind) : nullptr;
             if (!ms || plan == nullptr)
                 return false;
             // Here the value is the time and COUNT the number of requests: "read=250,3" delays
             // three replies by 250 ms each. A plan has one delay, so a second "--delay" in the
             // same plan replaces both.
             plan->delayReplies = fault->times;
             plan->delay = std::chrono::milliseconds(*ms);
             return true;
         }},
        {"--status",
         [](const juce::String& value, EmulatorOptions& options)
         {
             const auto fault = faultArgument(value);
             const auto status = fault ? number(fault->value, 0, 255) : std::nullopt;
             auto* plan = fault ? faultsFor(options, fault->kind) : nullptr;
             if (!status || plan == nullptr)
                 return false;
             plan->forceStatus = fault->times;
             plan->status = static_cast<uint8_t>(*status);
             return true;
         }},
        {"--at",
         [](const juce::String& value, EmulatorOptions& options)
         {
             const auto kind = kindNamed(value.upToFirstOccurrenceOf("=", false, false));
             // Text without "=" gives an empty number, which is refused, so no separate test for
             // "=" is needed.
             const auto n = number(value.fromFirstOccurrenceOf("=", false, false), 1, 100000000);
             if (!kind || !n)
                 return false;
             // The new plan starts without faults and inherits none: "--drop-replies read=always
             // --at read=5" loses the replies to the first four reads and lets those from the
             // fifth on through.
             options.laterFaults.push_back({*kind, *n, {}});
             return true;
         }},
        {"--pull-cable-after",
         [](const juce::String& value, EmulatorOptions& options)
         {
             // Zero is a real setting, silence from the first code packet on, so "not given" is
             // the empty optional and not 0.
             options.pullCableAfterPackets = number(value, 0, 1000000);
             return options.pullCableAfterPackets.has_value();
         }},
        {"--wire-bytes-per-second",
         [](const juce::String& value, EmulatorOptions& options)
         {
             // Starts at 1 because 0 in the timing model means no wire time at all.
             const auto rate = number(value, 1, 100000000);
             if (rate)
                 options.settings.timing.wireBytesPerSecond = *rate;
             return rate.has_value();
         }},
        {"--erase-ms-per-4k",
         [](const juce::String& value, EmulatorOptions& options)
         {
             // Zero is allowed, so that after "--realistic" the erase time alone can be switched
             // off.
             const auto ms = number(value, 0, 60000);
             if (ms)
                 options.settings.timing.eraseTimePer4KiB = std::chrono::milliseconds(*ms);
             return ms.has_value();
         }},
        {"--program-ms-per-packet",
         [](const juce::String& value, EmulatorOptions& options)
         {
             const auto ms = number(value, 0, 60000);
             if (ms)
                 options.settings.timing.programTimePerPacket = std::chrono::milliseconds(*ms);
             return ms.has_value();
         }},
        {"--raw-midi",
         [](const juce::String& value, EmulatorOptions& options)
         {
             options.rawMidiDevice = value;
             return value.isNotEmpty();
         }},
        {"--dump",
         [](const juce::String& value, EmulatorOptions& options)
         {
             // A relative path is resolved now, against the directory the program was started in;
             // an absolute path is taken as it is.
             options.dumpFile = juce::File::getCurrentWorkingDirectory().getChildFile(value);
             return value.isNotEmpty();
         }},
    };
    return handlers;
}
} // namespace

juce::String parseEmulatorOptions(const juce::StringArray& arguments, EmulatorOptions& options)
{
    // Later arguments win. "--realistic" replaces the whole timing, so "--realistic
    // --erase-ms-per-4k 5" keeps the 5, while the reverse order loses it.
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& option = arguments[i];
        // Help does not end the loop, so a wrong argument after it is still reported as an error.
        if (option == "--help" || option == "-h")
            options.showHelp = true;
        else if (option == "--normal-mode")
            options.settings.versionUpMode = false;
        else if (option == "--no-stdin")
            options.watchStdin = false;
        else if (option == "--accept-rewrites")
            options.settings.acceptsSameBytesAgain = true;
        else if (option == "--realistic")
            options.settings.timing = deviceTimings::realistic();
        else if (const auto handler = valueOptions().find(option); handler != valueOptions().end())
        {
            if (i + 1 >= arguments.size())
                return option + " needs a value";
            // Stepping over the value keeps it from being read as an option. It is taken whatever
            // it looks like: "--name --no-stdin" names the port "--no-stdin".
            const auto& value = arguments[++i];
            if (!handler->second(value, options))
                return "invalid value for " + option + ": " + value;
        }
        else
            return "unknown option: " + option;
    }
    return {};
}

juce::String emulatorUsage()
{
    // The defaults and option names are written out here and not derived from the code, so a
    // change to either has to be repeated in this text.
    return "usage: qtr4-emulator [options]\n"
           "Shows an emulated QTR-4 as a virtual MIDI input and output (on Linux through the ALSA\n"
           "sequencer) until SIGINT, SIGTERM or the end of standard input.\n"
           "\n"
           "  --name NAME                    port name (default \"QTR-4 (emulated)\")\n"
           "  --normal-mode                  not in Version-up mode: begin-update answers 11\n"
           "  --tag REGION=TAG               factory tag of boot, system, subsystem, dsp or cpld:\n"
           "                                 four characters, or \"erased\" (default 1.00)\n"
           "  --family BYTE                  family byte of the identity reply (default 108)\n"
           "  --raw-midi DEVICE              also play the device on this ALSA raw MIDI device,\n"
           "                                 e.g. a USB-MIDI gadget's hw:fmidi,0 (Linux)\n"
           "Faults, for KIND identity, begin, erase, code, end or read; COUNT is a number or\n"
           "\"always\" (the default where it is optional):\n"
           "  --drop-requests KIND=COUNT     lose requests before the device sees them\n"
           "  --drop-replies KIND=COUNT      act on requests but lose their replies\n"
           "  --delay KIND=MS[,COUNT]        send replies MS milliseconds late\n"
           "  --corrupt KIND=COUNT           wrong checksum (read replies, code packets)\n"
           "  --status KIND=STATUS[,COUNT]   refuse with STATUS without acting\n"
           "  --other-device KIND=COUNT      answer as another device\n"
           "  --pull-cable-after PACKETS     go silent from the code packet after PACKETS\n"
           "  --at KIND=N                    the faults after it, up to the next --at, replace\n"
           "                                 KIND's once its N-th request arrives (from 1,\n"
           "                                 attempts sent again included)\n"
           "  --accept-rewrites              accept a code packet for bytes that already hold\n"
           "                                 its data (refused as not erased by default)\n"
           "Timing (off by default):\n"
           "  --realistic                    the benchmarks' realistic timing: a USB-MIDI\n"
           "                                 wire, serial NOR flash erase and program times\n"
           "  --wire-bytes-per-second N      wire speed in each direction\n"
           "  --erase-ms-per-4k MS           erase time per 4096 bytes\n"
           "  --program-ms-per-packet MS     program time per code packet\n"
           "On exit:\n"
           "  --dump FILE                    write the 4 MiB flash to FILE\n"
           "  --no-stdin                     keep running when standard input ends\n";
}
void applyFaultOptions(EmulatedDevice& device, const EmulatorOptions& options)
{
    // Kinds without fault options are set too, with an empty plan, so the device ends up with
    // exactly the plans in the options.
    for (const auto kind : allRequestKinds)
        device.setFaults(kind, options.faults[indexOf(kind)]);
    // Handed over in command line order.
    for (const auto& later : options.laterFaults)
        device.setFaultsFrom(later.kind, later.nthRequest, later.faults);
    if (options.pullCableAfterPackets)
        device.pullCableAfterCodePackets(*options.pullCableAfterPackets);
}
} // namespace emulator
