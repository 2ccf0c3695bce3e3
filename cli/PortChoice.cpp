/*
 * Resolves a port request to one index or a worded problem, and formats the port lists. A request
 * that parses as a whole number is treated as an index; other text, or the default device mark, is
 * searched for in the names and must match exactly one.
 */
#include "cli/PortChoice.h"

#include <charconv>

namespace
{
std::optional<int> indexIn(const std::string& text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // Requiring the parse to reach the end keeps "2x" a name part; a number too large for int also
    // falls back to a name search.
    if (text.empty() || problem != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

void listPorts(std::string& text, const char* heading, const std::vector<std::string>& names)
{
    text += heading;
    if (names.empty())
        text += "  (none)\n";
    // The number printed is the index pickPort() accepts, provided the names keep their order.
    for (size_t i = 0; i < names.size(); ++i)
        text +=
            (namesTheDevice(names[i]) ? "* " : "  ") + std::to_string(i) + ": " + names[i] + "\n";
}
} // namespace

PortPick pickPort(const std::vector<std::string>& names, const std::optional<std::string>& wanted,
                  const std::string& kind)
{
    const int count = static_cast<int>(names.size());
    if (wanted)
    {
        // A number is final: with two ports, "4" is refused even if a name contains a 4, and "-1"
        // fails the range check.
        if (const auto index = indexIn(*wanted))
        {
            if (*index >= 0 && *index < count)
                return {*index, {}};
            return {std::nullopt, "there is no MIDI " + kind + " " + *wanted};
        }
    }
    const std::string part = wanted.value_or(deviceNameMark);
    std::vector<int> matches;
    for (int i = 0; i < count; ++i)
        if (nameHolds(names[static_cast<size_t>(i)], part))
            matches.push_back(i);
    if (matches.size() == 1)
        return {matches.front(), {}};
    const std::string what = "whose name holds \"" + part + "\"";
    if (matches.empty())
        return {std::nullopt, "no MIDI " + kind + " " + what};
    return {std::nullopt, std::to_string(matches.size()) + " MIDI " + kind + "s " + what +
                              "; choose one with --" + (kind == "input" ? "in" : "out")};
}

std::string portListing(const std::vector<std::string>& inputs,
                        const std::vector<std::string>& outputs)
{
    std::string text;
    listPorts(text, "MIDI inputs:\n", inputs);
    listPorts(text, "MIDI outputs:\n", outputs);
    return text;
}
