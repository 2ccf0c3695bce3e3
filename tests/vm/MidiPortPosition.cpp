// A tool for the Wine VM test: where a MIDI port stands in the Windows program's lists, which
// show WinMM's devices in WinMM's order (Wine's ALSA driver orders them its own way).
//   midi-port-position input|output NAME   prints "POSITION COUNT" (POSITION from 0)
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
template <typename Caps> std::string nameOf(const Caps& caps)
{
    return std::string(caps.szPname, strnlen(caps.szPname, MAXPNAMELEN));
}

std::string deviceName(bool input, UINT index)
{
    if (input)
    {
        MIDIINCAPSA caps{};
        return midiInGetDevCapsA(index, &caps, sizeof caps) == MMSYSERR_NOERROR ? nameOf(caps) : "";
    }
    MIDIOUTCAPSA caps{};
    return midiOutGetDevCapsA(index, &caps, sizeof caps) == MMSYSERR_NOERROR ? nameOf(caps) : "";
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "input") != 0 && std::strcmp(argv[1], "output") != 0))
    {
        std::fprintf(stderr, "usage: midi-port-position input|output NAME\n");
        return 2;
    }
    const bool input = std::strcmp(argv[1], "input") == 0;
    const UINT count = input ? midiInGetNumDevs() : midiOutGetNumDevs();
    for (UINT index = 0; index < count; ++index)
    {
        if (deviceName(input, index) == argv[2])
        {
            std::printf("%u %u\n", index, count);
            return 0;
        }
    }
    std::fprintf(stderr, "no MIDI %s named \"%s\" among %u\n", argv[1], argv[2], count);
    for (UINT index = 0; index < count; ++index)
        std::fprintf(stderr, "  %u: %s\n", index, deviceName(input, index).c_str());
    return 1;
}
