#pragma once

#include "update/Transcript.h"

#include <fstream>
#include <string>

// The --log file: the session's transcript, each line flushed as it is made, so that a run cut
// short still leaves everything up to its last exchange. Its clock starts once the file is open.
class TranscriptFile
{
public:
    explicit TranscriptFile(const std::string& path) : file(path, std::ios::out | std::ios::trunc)
    {
    }
    bool isOpen() const { return file.is_open(); }
    Transcript& transcript() { return lines; }

private:
    std::ofstream file;
    Transcript lines{[this](const std::string& line)
                     {
                         file << line;
                         file.flush();
                     }};
};
