/*
 * Binds the table's entries to the system's midiOut functions and fills in what the callers need
 * not know: no callback, and the structure sizes that WinMM asks for.
 */
#include "platform/windows/WinMm.h"

const WinMm& shippingWinMm()
{
    // Built on the first call and shared afterwards. The lambdas are matched to the members of
    // WinMm by position, so prepareHeader and unprepareHeader, which have the same signature,
    // could be swapped without a compile error.
    static const WinMm functions{
        [](HMIDIOUT* handle, UINT deviceId)
        { return midiOutOpen(handle, deviceId, 0, 0, CALLBACK_NULL); },
        [](HMIDIOUT handle) { return midiOutClose(handle); },
        [](HMIDIOUT handle, MIDIHDR* header)
        { return midiOutPrepareHeader(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIOUT handle, MIDIHDR* header)
        { return midiOutUnprepareHeader(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIOUT handle, MIDIHDR* header)
        { return midiOutLongMsg(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIOUT handle) { return midiOutReset(handle); },
        [] { return midiOutGetNumDevs(); },
        [](UINT deviceId, MIDIOUTCAPSW* caps)
        { return midiOutGetDevCapsW(deviceId, caps, sizeof(MIDIOUTCAPSW)); },
        [](UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)
        {
            // WinMM takes a device id where a handle goes, for the driver queries.
            return static_cast<MMRESULT>(
                midiOutMessage(reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(deviceId)), message,
                               first, second));
        }};
    return functions;
}
