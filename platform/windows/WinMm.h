#pragma once

#include "platform/windows/WinMmSystem.h"

#include <functional>

// The few WinMM functions the MIDI output calls, so that tests can put a driver of their own
// behind them. Every function returns WinMM's result code.
struct WinMm
{
    // midiOutOpen without a callback.
    std::function<MMRESULT(HMIDIOUT* handle, UINT deviceId)> open;
    std::function<MMRESULT(HMIDIOUT handle)> close;
    std::function<MMRESULT(HMIDIOUT handle, MIDIHDR* header)> prepareHeader;
    std::function<MMRESULT(HMIDIOUT handle, MIDIHDR* header)> unprepareHeader;
    std::function<MMRESULT(HMIDIOUT handle, MIDIHDR* header)> longMsg;
    std::function<MMRESULT(HMIDIOUT handle)> reset;

    // The device list, as JUCE reads it.
    std::function<UINT()> numDevs;
    std::function<MMRESULT(UINT deviceId, MIDIOUTCAPSW* caps)> devCaps;
    // midiOutMessage on a device id rather than on an open handle.
    std::function<MMRESULT(UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)>
        deviceMessage;
};

// The system's own functions.
const WinMm& shippingWinMm();
