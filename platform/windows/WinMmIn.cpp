/*
 * Binds the table's entries to the system's midiIn functions, adding the structure sizes and
 * CALLBACK_FUNCTION, which tells WinMM to treat the callback argument as a function's address.
 */
#include "platform/windows/WinMmIn.h"

const WinMmIn& shippingWinMmIn()
{
    // Built on the first call and shared afterwards, so a reference to it stays valid while the
    // program runs. The lambdas follow the member order of WinMmIn; start, stop and reset have one
    // signature, and the compiler would not notice them swapped.
    static const WinMmIn functions{
        [](HMIDIIN* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance)
        { return midiInOpen(handle, deviceId, callback, instance, CALLBACK_FUNCTION); },
        [](HMIDIIN handle) { return midiInClose(handle); },
        [](HMIDIIN handle, MIDIHDR* header)
        { return midiInPrepareHeader(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIIN handle, MIDIHDR* header)
        { return midiInUnprepareHeader(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIIN handle, MIDIHDR* header)
        { return midiInAddBuffer(handle, header, sizeof(MIDIHDR)); },
        [](HMIDIIN handle) { return midiInStart(handle); },
        [](HMIDIIN handle) { return midiInStop(handle); },
        [](HMIDIIN handle) { return midiInReset(handle); },
        [] { return midiInGetNumDevs(); },
        [](UINT deviceId, MIDIINCAPSW* caps)
        { return midiInGetDevCapsW(deviceId, caps, sizeof(MIDIINCAPSW)); },
        [](UINT deviceId, UINT message, DWORD_PTR first, DWORD_PTR second)
        {
            // WinMM takes a device id where a handle goes, for the driver queries.
            return static_cast<MMRESULT>(
                midiInMessage(reinterpret_cast<HMIDIIN>(static_cast<UINT_PTR>(deviceId)), message,
                              first, second));
        }};
    return functions;
}
