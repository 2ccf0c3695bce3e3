#include "update/KeptTranscript.h"

KeptTranscript::KeptTranscript(size_t firstLines, size_t latestLines)
    : firstLimit(firstLines), latestLimit(latestLines)
{
}

void KeptTranscript::add(const std::string& line)
{
    if (first.size() < firstLimit)
    {
        first.push_back(line);
        return;
    }
    latest.push_back(line);
    if (latest.size() <= latestLimit)
        return;
    latest.pop_front();
    ++leftOut;
}

std::string KeptTranscript::text() const
{
    std::string text;
    for (const auto& line : first)
        text += line;
    // Dots stand where a line's seconds would, so that the gap cannot pass for a line of the
    // session.
    if (leftOut > 0)
        text += "       ... skipped " + std::to_string(leftOut) + " lines\n";
    for (const auto& line : latest)
        text += line;
    return text;
}
