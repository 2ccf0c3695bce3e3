#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// A transcript's lines kept in memory within a bound: all of them while they fit; past the bound,
// the first lines (the session's start, the device's identity and versions) and the latest ones
// (where it ended), with a line in between that counts those left out.
class KeptTranscript
{
public:
    KeptTranscript(size_t firstLines, size_t latestLines);

    void add(const std::string& line);
    std::string text() const;

private:
    const size_t firstLimit;
    const size_t latestLimit;
    std::vector<std::string> first;
    std::deque<std::string> latest;
    size_t leftOut = 0;
};
