// A tool for the Wine VM test: plain WinMM, without JUCE or a window, does what the updater does
// with a MIDI port (an input with a callback and buffers, long messages out) and then ends, so
// that how a process that used Wine's MIDI driver ends can be told apart from the updater's own
// ending.
//   midi-round-trip NAME ROUNDS   opens the input and output named NAME, sends ROUNDS universal
//                                 identity requests, each answered within 2 s, closes both and
//                                 returns 0; prints "REPLIES of ROUNDS replies"
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr std::size_t bufferCount = 4;
std::array<MIDIHDR, bufferCount> headers{};
std::array<std::array<char, 256>, bufferCount> buffers{};
std::atomic<int> replies{0};
std::atomic<bool> running{false};

// Finds the device called `name` among `count` devices, reading each one's capabilities into Caps.
template <typename Caps, typename GetCaps>
bool findDevice(const char* name, UINT count, GetCaps getCaps, UINT& id)
{
    for (id = 0; id < count; ++id)
    {
        Caps caps{};
        if (getCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR &&
            std::string(caps.szPname, strnlen(caps.szPname, MAXPNAMELEN)) == name)
            return true;
    }
    return false;
}

void CALLBACK onInput(HMIDIIN input, UINT message, DWORD_PTR, DWORD_PTR first, DWORD_PTR)
{
    if (message != MIM_LONGDATA || !running)
        return;
    auto* header = reinterpret_cast<MIDIHDR*>(first);
    if (header->dwBytesRecorded > 0)
        ++replies;
    header->dwBytesRecorded = 0;
    midiInAddBuffer(input, header, sizeof(MIDIHDR));
}

bool sendIdentityRequest(HMIDIOUT output)
{
    char request[] = {'\xF0', '\x7E', '\x7F', '\x06', '\x01', '\xF7'};
    MIDIHDR header{};
    header.lpData = request;
    header.dwBufferLength = header.dwBytesRecorded = sizeof request;
    if (midiOutPrepareHeader(output, &header, sizeof header) != MMSYSERR_NOERROR)
        return false;
    const bool sent = midiOutLongMsg(output, &header, sizeof header) == MMSYSERR_NOERROR;
    for (int wait = 0; sent && (header.dwFlags & MHDR_DONE) == 0 && wait < 2000; ++wait)
        Sleep(1);
    while (midiOutUnprepareHeader(output, &header, sizeof header) == MIDIERR_STILLPLAYING)
        Sleep(10);
    return sent;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: midi-round-trip NAME ROUNDS\n");
        return 2;
    }
    const int rounds = std::atoi(argv[2]);
    UINT inputId = 0, outputId = 0;
    if (!findDevice<MIDIINCAPSA>(argv[1], midiInGetNumDevs(), midiInGetDevCapsA, inputId) ||
        !findDevice<MIDIOUTCAPSA>(argv[1], midiOutGetNumDevs(), midiOutGetDevCapsA, outputId))
    {
        std::fprintf(stderr, "no MIDI input and output named \"%s\"\n", argv[1]);
        return 1;
    }
    HMIDIIN input = nullptr;
    HMIDIOUT output = nullptr;
    if (midiInOpen(&input, inputId, reinterpret_cast<DWORD_PTR>(&onInput), 0, CALLBACK_FUNCTION) !=
            MMSYSERR_NOERROR ||
        midiOutOpen(&output, outputId, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    {
        std::fprintf(stderr, "cannot open \"%s\"\n", argv[1]);
        return 1;
    }
    for (std::size_t i = 0; i < bufferCount; ++i)
    {
        headers[i].lpData = buffers[i].data();
        headers[i].dwBufferLength = static_cast<DWORD>(buffers[i].size());
        midiInPrepareHeader(input, &headers[i], sizeof(MIDIHDR));
        midiInAddBuffer(input, &headers[i], sizeof(MIDIHDR));
    }
    running = true;
    midiInStart(input);
    for (int round = 0; round < rounds; ++round)
    {
        const int before = replies;
        if (!sendIdentityRequest(output))
            break;
        for (int wait = 0; replies == before && wait < 2000; ++wait)
            Sleep(1);
    }
    running = false;
    midiInStop(input);
    midiInReset(input);
    for (auto& header : headers)
        midiInUnprepareHeader(input, &header, sizeof(MIDIHDR));
    midiInClose(input);
    midiOutClose(output);
    std::printf("%d of %d replies\n", replies.load(), rounds);
    std::fflush(stdout);
    return 0;
}
