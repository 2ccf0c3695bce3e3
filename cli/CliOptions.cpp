/*
 * Turns the argument list into options in one pass from left to right, stopping at the first
 * mistake or at a request for help. The result holds either the options or a reason, and a command
 * has to be found before the options are handed out. Nothing is printed or opened here, so the
 * caller decides where the reason or the usage text goes.
 */
#include "cli/CliOptions.h"

#include <charconv>

namespace
{
std::optional<CliOptions::Command> commandNamed(const std::string& name)
{
    if (name == "ports")
        return CliOptions::Command::ports;
    if (name == "check")
        return CliOptions::Command::check;
    if (name == "update")
        return CliOptions::Command::update;
    // Unlike --help, the word does not end the parsing: the arguments after it are still checked,
    // so "help check" is refused for naming two commands.
    if (name == "help")
        return CliOptions::Command::help;
    return std::nullopt;
}

// The whole text has to be a number that fits an int: "15" gives 15 and "0" is allowed, while "5s"
// stops before its end, "-1" is negative and "99999999999" is out of range, so those give nothing.
std::optional<int> secondsIn(const std::string& text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || stop != end || value < 0)
        return std::nullopt;
    return value;
}

ParsedOptions failure(std::string reason)
{
    return {std::nullopt, std::move(reason)};
}
} // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    CliOptions options;
    std::optional<CliOptions::Command> command;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Help wins over whatever follows it, but a mistake further left is reported first:
        // "--help --bogus" shows the help, "--bogus --help" fails.
        if (argument == "--help" || argument == "-h")
        {
            options.command = CliOptions::Command::help;
            return {options, {}};
        }
        if (argument == "--yes" || argument == "-y")
            options.yes = true;
        else if (argument == "--json")
            options.json = true;
        else if (argument == "--in" || argument == "--out" || argument == "--log" ||
                 argument == "--wait")
        {
            if (!hasValue)
                return failure(argument + " needs a value");
            // The next argument is taken whatever it looks like, even with a leading dash, and
            // stepping `i` keeps the loop from reading it again as a command. A repeated option
            // keeps its last value.
            const auto& value = arguments[++i];
            if (argument == "--in")
                options.input = value;
            else if (argument == "--out")
                options.output = value;
            else if (argument == "--log")
                options.logFile = value;
            else if (const auto seconds = secondsIn(value))
                options.waitSeconds = *seconds;
            else
                return failure("--wait needs a whole number of seconds, not \"" + value + "\"");
        }
        else if (argument.starts_with("-"))
            return failure("unknown option " + argument);
        else if (command)
            return failure("one command only, not also \"" + argument + "\"");
        else if (const auto named = commandNamed(argument))
            command = named;
        else
            return failure("unknown command \"" + argument + "\"");
    }
    // Reached with an empty command line too, or with options alone.
    if (!command)
        return failure("a command is needed: ports, check or update");
    options.command = *command;
    return {options, {}};
}

std::string usageText()
{
    return R"(Usage: qtr4-cli COMMAND [OPTIONS]

Updates the firmware of a QTR-4 over MIDI, as the QTR-4 Firmware Updater window does.

Commands:
  ports          list the MIDI inputs and outputs; those whose name holds "QTR-4" are marked
  check          identify the device and show each region's version beside the image's
  update         show the plan, ask for a yes (on a terminal), then update the device

Options:
  --in TEXT      the MIDI input: a part of its name (any case) or its index in "ports"
  --out TEXT     the MIDI output, likewise
                 (without them: the one input and the one output whose name holds "QTR-4")
  --wait SECONDS wait up to SECONDS for the ports to appear
  --yes, -y      update without asking
  --json         print one JSON document on stdout instead of text
  --log FILE     write a transcript of every request, reply, retry and time-out to FILE
  --help, -h     show this text

Exit codes:
  0  done: updated, nothing to update, versions shown or ports listed
  2  usage: a bad command or option, or a log file that cannot be written
  3  no port, or several, match; or a port cannot be opened
  4  wrong device ("Illegal device connected.")
  5  the device is not in its Version-up mode
  6  time-out: the device did not answer
  7  transfer error: the device refused a request
  8  interrupted (Ctrl+C, SIGTERM, SIGHUP or a closed console), also while waiting for the
     ports or for a yes; nothing more is sent, and running the update again finishes it
  9  the plan was not confirmed
)";
}
