/*
 * Plays the driver's side of WinMM MIDI input in memory, so tests decide when bytes arrive and
 * when the program hears of them. A header is prepared, queued by addBuffer, filled from the front
 * of the queue by receive, and passed to the program's callback by report; reset empties the queue
 * through the same callback. Misuse is recorded as text while the call goes on or returns a WinMM
 * error. The members share one recursive mutex, which they release before calling the program.
 */
#include "FakeWinMmIn.h"

#include <algorithm>

namespace testSupport
{
namespace
{
// The address of a static serves as a handle that is never null and is the same for every
// instance. It is only compared, never read through.
HMIDIIN fakeHandle()
{
    static int device = 0;
    return reinterpret_cast<HMIDIIN>(&device);
}
} // namespace

FakeWinMmIn::FakeWinMmIn()
{
    // The entries capture this, so the fake must outlive whatever still calls through its table.
    table.open = [this](HMIDIIN* handle, UINT, DWORD_PTR function, DWORD_PTR data)
    { return open(handle, function, data); };
    // Records the bad call but does not stop it: the entry still runs its member, and the result
    // is what that member returns.
    const auto checked = [this](HMIDIIN handle)
    {
        if (handle != fakeHandle() || !isOpen())
            fault("a call on a handle that is not open");
    };
    table.close = [this, checked](HMIDIIN handle)
    {
        checked(handle);
        return close();
    };
    table.prepareHeader = [this, checked](HMIDIIN handle, MIDIHDR* header)
    {
        checked(handle);
        return prepare(header);
    };
    table.unprepareHeader = [this, checked](HMIDIIN handle, MIDIHDR* header)
    {
        checked(handle);
        return unprepare(header);
    };
    table.addBuffer = [this, checked](HMIDIIN handle, MIDIHDR* header)
    {
        checked(handle);
        return addBuffer(header);
    };
    table.start = [this, checked](HMIDIIN handle)
    {
        checked(handle);
        return start();
    };
    table.stop = [this, checked](HMIDIIN handle)
    {
        checked(handle);
        return stop();
    };
    table.reset = [this, checked](HMIDIIN handle)
    {
        checked(handle);
        return reset();
    };
}

MMRESULT FakeWinMmIn::open(HMIDIIN* handle, DWORD_PTR function, DWORD_PTR data)
{
    const std::lock_guard lock(mutex);
    if (openResult != MMSYSERR_NOERROR)
        return openResult;
    opened = true;
    callback = function;
    instance = data;
    *handle = fakeHandle();
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::close()
{
    const std::lock_guard lock(mutex);
    // A queued buffer refuses the close and leaves the device open, while one that is merely still
    // prepared is noted and the close goes through.
    if (!queue.empty())
    {
        fault("closed while the driver held buffers");
        return MIDIERR_STILLPLAYING;
    }
    if (!prepared.empty())
        fault("closed with buffers still prepared");
    opened = false;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::prepare(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    if (prepareResult != MMSYSERR_NOERROR)
        return prepareResult;
    if (header->lpData == nullptr || header->dwBufferLength == 0)
        fault("a buffer prepared without memory");
    prepared.insert(header);
    // Assigned rather than added, so flags left from an earlier use of the header, such as
    // MHDR_DONE, are gone.
    header->dwFlags = MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::unprepare(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    ++unprepares;
    // Tested before the countdown below, so a header still in the queue does not use up one of the
    // planned refusals. With stillPlayingUnprepares at 3, a free header is refused three times and
    // released on the fourth call, and unprepares counts all four.
    if (std::find(queue.begin(), queue.end(), header) != queue.end())
        return MIDIERR_STILLPLAYING;
    if (stillPlayingUnprepares > 0)
    {
        --stillPlayingUnprepares;
        return MIDIERR_STILLPLAYING;
    }
    prepared.erase(header);
    header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::addBuffer(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    if (prepared.count(header) == 0)
    {
        fault("an unprepared buffer given to the driver");
        return MIDIERR_UNPREPARED;
    }
    if (std::find(queue.begin(), queue.end(), header) != queue.end())
    {
        fault("a buffer given to the driver twice");
        return MIDIERR_STILLPLAYING;
    }
    // The message in it has not been read: it is gone once the driver fills the buffer again.
    if (unreported.erase(header) != 0)
        fault("a filled buffer given back before the driver reported it");
    // MHDR_PREPARED has to survive this, as the header is queued again without a new prepare.
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_DONE)) | MHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::start()
{
    const std::lock_guard lock(mutex);
    started = true;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::stop()
{
    const std::lock_guard lock(mutex);
    started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMmIn::reset()
{
    std::deque<MIDIHDR*> returned;
    {
        const std::lock_guard lock(mutex);
        started = false;
        // The queue is emptied before any callback runs, so a buffer the program adds again from
        // its callback lands in the new queue and is not returned twice by this reset.
        returned.swap(queue);
        for (auto* header : returned)
        {
            header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
            unreported.insert(header);
        }
    }
    for (auto* header : returned)
        report(header);
    return MMSYSERR_NOERROR;
}

std::vector<MIDIHDR*> FakeWinMmIn::receive(const Bytes& bytes)
{
    const std::lock_guard lock(mutex);
    std::vector<MIDIHDR*> done;
    if (!started)
        return done;
    for (const auto byte : bytes)
    {
        // With no buffer left the remaining bytes are dropped, but the headers filled so far are
        // still returned.
        if (queue.empty())
            break;
        auto* header = queue.front();
        header->lpData[header->dwBytesRecorded++] = static_cast<char>(byte);
        // A buffer is done when full or at the SysEx end byte. With 4-byte buffers, F0 01 02 03 F7
        // gives two done headers, holding 4 bytes and 1 byte. Bytes that reach neither condition
        // stay in the front buffer, and the next receive continues after them.
        if (header->dwBytesRecorded == header->dwBufferLength || byte == 0xF7)
        {
            queue.pop_front();
            header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
            unreported.insert(header);
            done.push_back(header);
        }
    }
    return done;
}

void FakeWinMmIn::report(MIDIHDR* header, UINT message)
{
    {
        const std::lock_guard lock(mutex);
        // Cleared before the callback, because the program may give the buffer back from inside
        // it, and addBuffer would then record a fault. A null header matches nothing here and is
        // passed on as it is.
        unreported.erase(header);
    }
    call(message, reinterpret_cast<DWORD_PTR>(header));
}

void FakeWinMmIn::receiveAndReport(const Bytes& bytes)
{
    // The whole input is received before the first report, so a long message needs enough buffers
    // queued at the start; those given back during the reports come too late for it.
    for (auto* header : receive(bytes))
        report(header);
}

void FakeWinMmIn::receiveShort(DWORD packed)
{
    if (isStarted())
        call(MIM_DATA, packed);
}

void FakeWinMmIn::call(UINT message, DWORD_PTR first)
{
    using Callback = void(CALLBACK*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);
    // Needs an earlier successful open, since callback is zero until then. Closing does not clear
    // it, which lets a test deliver a late notice.
    reinterpret_cast<Callback>(callback)(fakeHandle(), message, instance, first, 0);
}

std::size_t FakeWinMmIn::queuedBuffers() const
{
    const std::lock_guard lock(mutex);
    return queue.size();
}

std::size_t FakeWinMmIn::preparedBuffers() const
{
    const std::lock_guard lock(mutex);
    return prepared.size();
}

bool FakeWinMmIn::isOpen() const
{
    const std::lock_guard lock(mutex);
    return opened;
}

bool FakeWinMmIn::isStarted() const
{
    const std::lock_guard lock(mutex);
    return started;
}

int FakeWinMmIn::unprepareCalls() const
{
    const std::lock_guard lock(mutex);
    return unprepares;
}

std::vector<std::string> FakeWinMmIn::faults() const
{
    const std::lock_guard lock(mutex);
    return faultList;
}

void FakeWinMmIn::fault(std::string what)
{
    // Reached from close, prepare and addBuffer with the mutex already held, which is why the
    // mutex has to be recursive.
    const std::lock_guard lock(mutex);
    faultList.push_back(std::move(what));
}
} // namespace testSupport
