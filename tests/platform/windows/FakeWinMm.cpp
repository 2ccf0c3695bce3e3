/*
 * Stands in for the Windows MIDI output functions with a driver that keeps its own clock and
 * records misuse. The function table passes each call to a method that works under one mutex.
 * longMsg() takes hold of a header, complete() or reset() marks it done, and only a successful
 * unprepare() lets go of it. In between, the header and its bytes must be neither changed nor
 * freed, which checkHeldBuffer() and the replaced operator delete watch for.
 */
#include "FakeWinMm.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// The header and the bytes the fake driver holds, watched by every delete of the test program.
std::atomic<const void*> watchedHeader{nullptr};
// Atomic rather than guarded by the mutex, because operator delete reads these on any thread,
// including while a method here holds the lock and one of its vectors frees memory.
std::atomic<const void*> watchedBytes{nullptr};
// Stays set once raised, until the next FakeWinMm is constructed.
std::atomic<bool> freedWhileHeld{false};

// Tests a range rather than equality, so a header that is a member of a larger freed object is
// found too.
bool within(const void* watched, const void* block, std::size_t size)
{
    const auto* begin = static_cast<const char*>(block);
    const auto* target = static_cast<const char*>(watched);
    return watched != nullptr && target >= begin && target < begin + size;
}

void noteDelete(const void* block, std::size_t size)
{
    if (block != nullptr &&
        (within(watchedHeader.load(), block, size) || within(watchedBytes.load(), block, size)))
        freedWhileHeld = true;
}
} // namespace

void operator delete(void* block) noexcept
{
    // The size is unknown here, so only a watched address at the very start of the block is
    // noticed.
    noteDelete(block, 1);
    std::free(block);
}

void operator delete(void* block, std::size_t size) noexcept
{
    noteDelete(block, size);
    std::free(block);
}

namespace testSupport
{
namespace
{
HMIDIOUT fakeHandle()
{
    // Only the address matters: it is unique and never null, and nothing reads through it.
    static int device = 0;
    return reinterpret_cast<HMIDIOUT>(&device);
}
} // namespace

FakeWinMm::FakeWinMm()
{
    // The flag belongs to the whole process, so a finding from an earlier fake must not carry
    // over.
    freedWhileHeld = false;
    table.open = [this](HMIDIOUT* handle, UINT) { return open(handle); };
    // Records a wrong handle but lets the call go on, so the test sees its normal result as well.
    const auto checked = [this](HMIDIOUT handle)
    {
        if (handle != fakeHandle())
            fault("a call with a handle the driver never gave");
    };
    table.close = [this, checked](HMIDIOUT handle)
    {
        checked(handle);
        return close();
    };
    table.prepareHeader = [this, checked](HMIDIOUT handle, MIDIHDR* header)
    {
        checked(handle);
        return prepare(header);
    };
    table.unprepareHeader = [this, checked](HMIDIOUT handle, MIDIHDR* header)
    {
        checked(handle);
        return unprepare(header);
    };
    table.longMsg = [this, checked](HMIDIOUT handle, MIDIHDR* header)
    {
        checked(handle);
        return longMsg(header);
    };
    table.reset = [this, checked](HMIDIOUT handle)
    {
        checked(handle);
        return reset();
    };
    table.numDevs = [] { return UINT{1}; };
    table.devCaps = [](UINT, MIDIOUTCAPSW* caps)
    {
        *caps = {};
        caps->wTechnology = MOD_MIDIPORT;
        return MMRESULT{MMSYSERR_NOERROR};
    };
    table.deviceMessage = [](UINT, UINT, DWORD_PTR, DWORD_PTR)
    { return MMRESULT{MMSYSERR_NOTSUPPORTED}; };
}

FakeWinMm::~FakeWinMm()
{
    // Ends the watch, so that freeing a header after the fake is gone is not taken for a fault.
    watchedHeader = nullptr;
    watchedBytes = nullptr;
}

StallContext FakeWinMm::stallContext(StallLimits limits, std::optional<Clock::duration> stopAfter)
{
    return {limits,
            [this, stopAfter]
            {
                const std::lock_guard lock(mutex);
                return stopAfter && now - start >= *stopAfter;
            },
            [this]
            {
                const std::lock_guard lock(mutex);
                return now;
            },
            [this](std::chrono::milliseconds span) { pass(span); }};
}

FakeWinMm::Clock::duration FakeWinMm::elapsed() const
{
    const std::lock_guard lock(mutex);
    return now - start;
}

std::vector<FakeWinMm::Bytes> FakeWinMm::delivered() const
{
    const std::lock_guard lock(mutex);
    return deliveredMessages;
}

int FakeWinMm::longMsgCalls() const
{
    const std::lock_guard lock(mutex);
    return longMsgs;
}

int FakeWinMm::unprepareCalls() const
{
    const std::lock_guard lock(mutex);
    return unprepares;
}

int FakeWinMm::resetCalls() const
{
    const std::lock_guard lock(mutex);
    return resets;
}

int FakeWinMm::closeCalls() const
{
    const std::lock_guard lock(mutex);
    return closes;
}

bool FakeWinMm::isOpen() const
{
    const std::lock_guard lock(mutex);
    return opened;
}

bool FakeWinMm::holdsAHeader() const
{
    const std::lock_guard lock(mutex);
    return held != nullptr;
}

bool FakeWinMm::heldBytesIntact() const
{
    const std::lock_guard lock(mutex);
    // freedWhileHeld is tested before held is read, because a freed header must not be touched.
    return held != nullptr && !freedWhileHeld && held->dwBufferLength == heldBytes.size() &&
           std::memcmp(held->lpData, heldBytes.data(), heldBytes.size()) == 0;
}

std::vector<std::string> FakeWinMm::faults() const
{
    const std::lock_guard lock(mutex);
    auto all = seenFaults;
    // operator delete can only raise a flag, so the message for it is added here, to the copy.
    if (freedWhileHeld)
        all.push_back("a buffer freed while the driver held it");
    return all;
}

MMRESULT FakeWinMm::open(HMIDIOUT* handle)
{
    const std::lock_guard lock(mutex);
    if (openResult != MMSYSERR_NOERROR)
        return openResult;
    if (opened)
        fault("opened twice");
    opened = true;
    // Each successful open grants the full number of refusals that unprepare() hands out.
    stillPlayingLeft = stillPlayingUnprepares;
    *handle = fakeHandle();
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMm::close()
{
    const std::lock_guard lock(mutex);
    checkHeldBuffer();
    ++closes;
    // Only a queued header blocks closing. One that is done but still prepared does not, and it
    // remains held.
    if (held != nullptr && (held->dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;
    if (!opened)
        fault("closed when not open");
    opened = false;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMm::prepare(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    checkHeldBuffer();
    // Comparing the data pointer too catches a fresh header wrapped around bytes the driver still
    // holds.
    if (held != nullptr && (header == held || header->lpData == held->lpData))
        fault("a held buffer prepared again");
    if (prepareResult != MMSYSERR_NOERROR)
        return prepareResult;
    header->dwFlags = MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMm::unprepare(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    checkHeldBuffer();
    ++unprepares;
    if ((header->dwFlags & MHDR_INQUEUE) != 0)
        return MIDIERR_STILLPLAYING;
    // These refusals start only after the header has left the queue, so a caller that sees it done
    // may still have to try again.
    if (stillPlayingLeft > 0)
    {
        --stillPlayingLeft;
        return MIDIERR_STILLPLAYING;
    }
    header->dwFlags &= ~static_cast<DWORD>(MHDR_PREPARED);
    // From here on the caller may change or free the buffer; each refusal above leaves the hold in
    // place.
    if (header == held)
    {
        held = nullptr;
        watchedHeader = nullptr;
        watchedBytes = nullptr;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMm::longMsg(MIDIHDR* header)
{
    const std::lock_guard lock(mutex);
    checkHeldBuffer();
    ++longMsgs;
    if (held != nullptr)
        fault("a message sent while the driver held the one before");
    // Both refusals return before the hold begins, so the caller keeps the buffer.
    if ((header->dwFlags & MHDR_PREPARED) == 0)
        return MIDIERR_UNPREPARED;
    if (longMsgResult != MMSYSERR_NOERROR)
        return longMsgResult;
    held = header;
    // A private copy, against which later calls compare the caller's buffer.
    heldBytes.assign(header->lpData, header->lpData + header->dwBufferLength);
    heldSince = now;
    watchedHeader = header;
    watchedBytes = header->lpData;
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_DONE)) | MHDR_INQUEUE;
    if (stallsFrom && stallsFrom(heldBytes))
        stoppedTaking = true;
    // An empty completesAfter does not equal zero, so such a message stays queued until reset().
    // With zero, the header is already done when this call returns.
    if (!stoppedTaking && completesAfter == Clock::duration::zero())
        complete();
    return MMSYSERR_NOERROR;
}

MMRESULT FakeWinMm::reset()
{
    const std::lock_guard lock(mutex);
    checkHeldBuffer();
    ++resets;
    // The device gets nothing more of the message; the header comes back marked done.
    if (held != nullptr)
        held->dwFlags = (held->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
    return MMSYSERR_NOERROR;
}

void FakeWinMm::pass(Clock::duration span)
{
    const std::lock_guard lock(mutex);
    now += span;
    // Counts from the moment the message was sent. With completesAfter at 50 ms, waits of 20 ms
    // complete it on the third, at 60 ms.
    if (held != nullptr && (held->dwFlags & MHDR_INQUEUE) != 0 && !stoppedTaking &&
        completesAfter && now - heldSince >= *completesAfter)
        complete();
}

void FakeWinMm::complete()
{
    deliveredMessages.push_back(heldBytes);
    // Runs with the mutex held and before the header is marked done.
    if (onDelivered)
        onDelivered(heldBytes);
    held->dwFlags = (held->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
}

void FakeWinMm::checkHeldBuffer()
{
    // Once the buffer has been freed, comparing it would read released memory.
    if (held == nullptr || freedWhileHeld)
        return;
    if (held->lpData != reinterpret_cast<const char*>(watchedBytes.load()) ||
        std::memcmp(held->lpData, heldBytes.data(), heldBytes.size()) != 0)
        fault("a held buffer changed");
}

void FakeWinMm::fault(std::string what)
{
    seenFaults.push_back(std::move(what));
}
} // namespace testSupport
