#pragma once

#include "platform/StallingOutput.h"
#include "platform/windows/WinMm.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testSupport
{
// A WinMM MIDI driver with one output device, behind the function table the output calls. It
// keeps the header it was given as a real driver does, sets MHDR_DONE when the device has taken
// the bytes (after `completesAfter` of its clock, or never), and hands the header back on a
// reset. Whatever the output does wrong with a buffer the driver holds is written to `faults()`:
// changing it, preparing it again, or freeing it (the test program watches every delete).
class FakeWinMm
{
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<unsigned char>;

    FakeWinMm();
    ~FakeWinMm();

    // Behaviour; set before the output is opened.
    MMRESULT openResult = MMSYSERR_NOERROR;
    MMRESULT prepareResult = MMSYSERR_NOERROR;
    MMRESULT longMsgResult = MMSYSERR_NOERROR;
    // Unprepares answered MIDIERR_STILLPLAYING even once the header is done.
    int stillPlayingUnprepares = 0;
    // How long the device takes a message; no value: it never does.
    std::optional<Clock::duration> completesAfter = Clock::duration::zero();
    // Decides, message by message, that the device takes nothing from this message on.
    std::function<bool(const Bytes&)> stallsFrom;
    // Receives each message the device took, on the sending thread.
    std::function<void(const Bytes&)> onDelivered;

    // The table the output is given.
    const WinMm& functions() const { return table; }

    // A stall context on this driver's clock, which only waiting moves; the stop is raised once
    // `stopAfter` has passed on it.
    StallContext stallContext(StallLimits limits,
                              std::optional<Clock::duration> stopAfter = std::nullopt);
    Clock::duration elapsed() const;

    std::vector<Bytes> delivered() const;
    int longMsgCalls() const;
    int unprepareCalls() const;
    int resetCalls() const;
    int closeCalls() const;
    bool isOpen() const;
    bool holdsAHeader() const;
    // True while the buffer the driver was last given still holds the bytes it was given.
    bool heldBytesIntact() const;
    std::vector<std::string> faults() const;

private:
    MMRESULT open(HMIDIOUT* handle);
    MMRESULT close();
    MMRESULT prepare(MIDIHDR* header);
    MMRESULT unprepare(MIDIHDR* header);
    MMRESULT longMsg(MIDIHDR* header);
    MMRESULT reset();
    void pass(Clock::duration span);
    void complete();
    void checkHeldBuffer();
    void fault(std::string what);

    mutable std::recursive_mutex mutex;
    WinMm table;
    bool opened = false;
    bool stoppedTaking = false;
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    const Clock::time_point start = now;
    MIDIHDR* held = nullptr;
    Bytes heldBytes;
    Clock::time_point heldSince;
    std::vector<Bytes> deliveredMessages;
    int longMsgs = 0;
    int unprepares = 0;
    int resets = 0;
    int closes = 0;
    int stillPlayingLeft = 0;
    std::vector<std::string> seenFaults;
};
} // namespace testSupport
