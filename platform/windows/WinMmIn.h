#pragma once

#include "platform/windows/WinMmSystem.h"

#include <functional>

// The few WinMM functions the MIDI input calls, so that tests can put a driver of their own
// behind them. Every function returns WinMM's result code.
struct WinMmIn
{
    // midiInOpen with a callback function; the driver calls `callback` with `instance`.
    std::function<MMRESULT(HMIDIIN* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance)>
        open;
    std::function<MMRESULT(HMIDIIN handle)> close;
    std::function<MMRESULT(HMIDIIN handle, MIDIHDR* header)> prepareHeader;
    std::function<MMRESULT(HMIDIIN handle, MIDIHDR* header)> unprepareHeader;
    std::function<MMRESULT(HMIDIIN handle, MIDIHDR* header)> addBuffer;
    std::function<MMRESULT(HMIDIIN handle)> start;
    std::function<MMRESULT(HMIDIIN handle)> stop;
    std::function<MMRESULT(HMIDIIN handle)> reset;

    // The device list, as JUCE reads it.
    std::function<UINT()> numDevs;
    std::function<MMRESULT(UINT deviceId, MIDIINCAPSW* caps)> devCaps;
    // midiInMessage on a device id rather than on an open handle.
    std::function<MMRESULT(UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)>
        deviceMessage;
};

// The system's own functions.
const WinMmIn& shippingWinMmIn();
