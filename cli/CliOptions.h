#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line, parsed: one command and its options.
struct CliOptions
{
    enum class Command
    {
        help,
        ports,
        check,
        update
    };
    Command command = Command::help;
    std::optional<std::string> input;
    std::optional<std::string> output;
    int waitSeconds = 0;
    bool yes = false;
    bool json = false;
    std::optional<std::string> logFile;
};

// The options, or the reason they make no sense (shown with the usage).
struct ParsedOptions
{
    std::optional<CliOptions> options;
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// What --help prints.
std::string usageText();
