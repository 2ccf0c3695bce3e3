#pragma once

#include "platform/windows/WinMmIn.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testSupport
{
// A WinMM MIDI driver with one input device, behind the function table the input calls. Like a
// real driver it fills the buffers it was given in order and marks one done when it is full or
// holds a message's end; it reports a done buffer to the program's callback only when the test
// says so, so that a test can have the driver fill the next buffer while the program still
// handles the one before. Whatever the program does wrong with a buffer is written to faults().
class FakeWinMmIn
{
public:
    using Bytes = std::vector<unsigned char>;

    FakeWinMmIn();

    MMRESULT openResult = MMSYSERR_NOERROR;
    MMRESULT prepareResult = MMSYSERR_NOERROR;
    // Unprepares answered MIDIERR_STILLPLAYING even for a buffer the driver no longer holds.
    int stillPlayingUnprepares = 0;

    const WinMmIn& functions() const { return table; }

    // The device sends `bytes`: they go into the queued buffers; returns those it marked done,
    // not yet reported. Bytes with no buffer to take them are lost, as with a real driver.
    std::vector<MIDIHDR*> receive(const Bytes& bytes);
    // Reports a done buffer to the program (MIM_LONGDATA, or MIM_LONGERROR), on this thread.
    void report(MIDIHDR* header, UINT message = MIM_LONGDATA);
    // Receives the bytes and reports each buffer they filled.
    void receiveAndReport(const Bytes& bytes);
    // A short message (MIM_DATA), status in the low byte.
    void receiveShort(DWORD packed);

    std::size_t queuedBuffers() const;
    std::size_t preparedBuffers() const;
    bool isOpen() const;
    bool isStarted() const;
    int unprepareCalls() const;
    std::vector<std::string> faults() const;

private:
    MMRESULT open(HMIDIIN* handle, DWORD_PTR callback, DWORD_PTR instance);
    MMRESULT close();
    MMRESULT prepare(MIDIHDR* header);
    MMRESULT unprepare(MIDIHDR* header);
    MMRESULT addBuffer(MIDIHDR* header);
    MMRESULT start();
    MMRESULT stop();
    MMRESULT reset();
    void call(UINT message, DWORD_PTR first);
    void fault(std::string what);

    mutable std::recursive_mutex mutex;
    WinMmIn table;
    bool opened = false;
    bool started = false;
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    std::set<MIDIHDR*> prepared;
    std::deque<MIDIHDR*> queue;
    // Done, taken out of the queue, not yet reported to the program.
    std::set<MIDIHDR*> unreported;
    int unprepares = 0;
    std::vector<std::string> faultList;
};
} // namespace testSupport
