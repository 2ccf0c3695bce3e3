#pragma once

#include "emulator/lib/DeviceCounters.h"
#include "emulator/lib/DeviceModel.h"
#include "emulator/lib/FlashCheck.h"
#include "emulator/lib/ReplyFaults.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

namespace emulator
{
// The QTR-4 on the far end of a MIDI link: it takes complete SysEx frames and answers through
// the reply sink, with the faults and timing it has been given. Replies that are due at once are
// sent before receive() returns; later ones wait for the device's clock, which whoever drives
// the device advances (a test by hand, the programs by RealTimeClock). Any thread may call in.
// The sink is called with the device's lock held, so it must not call back into the device.
class EmulatedDevice
{
public:
    using ReplySink = std::function<void(const juce::MidiMessage&)>;
    using Duration = std::chrono::microseconds;

    explicit EmulatedDevice(const DeviceSettings& settings = {});

    void setReplySink(ReplySink sink);
    void receive(const juce::MidiMessage& message);
    void receive(FrameBytes frame);

    // Faults replace those set before for the kind; counts left over can be read back.
    void setFaults(RequestKind kind, const ReplyFaults& faults);
    // The same, once the `nthRequest`-th request of the kind arrives (counted from 1, attempts
    // sent again included).
    void setFaultsFrom(RequestKind kind, int nthRequest, const ReplyFaults& faults);
    ReplyFaults faultsLeft(RequestKind kind) const;
    // The next `packets` code packets arrive; from the one after, nothing reaches the device.
    void pullCableAfterCodePackets(int packets);
    void reconnectCable();
    bool isCablePulled() const;
    void setVersionUpMode(bool on);
    void setTiming(const TimingModel& timing);

    // Moves the device's clock on and sends every reply that has come due, in order.
    void advanceClock(Duration elapsed);
    Duration now() const;
    int heldReplies() const;
    // How long the device's clock must move on until the first held reply is due (zero when none
    // is held).
    Duration untilNextReply() const;
    // The time the device itself has needed since power-on: every request and reply on the wire
    // and its flash work, without the gaps while it waited for the host or the added delays.
    Duration busyTime() const;

    std::vector<SysExFrame> receivedFrames() const;
    std::vector<SysExFrame> sentReplies() const;
    DeviceCounters counters() const;
    FlashActivity flashActivity() const;
    bool isUpdating() const;
    std::vector<uint8_t> flashBytes(uint32_t address, uint32_t length) const;
    std::vector<uint8_t> flashContents() const;
    // The four bytes at the region's tag address; all 0xFF for a code that names no region.
    StoredTag tagOf(int regionCode) const;

    FlashCheck programmedOnlyWhereErasedThisUpdate() const;
    FlashCheck pcieUntouched() const;
    FlashCheck regionHolds(int regionCode, std::span<const uint8_t> image) const;
    FlashCheck onlyRegionsChanged(std::initializer_list<int> regionCodes) const;

private:
    struct HeldReply
    {
        Duration due;
        RequestKind kind;
        SysExFrame frame;
    };

    struct LaterFaults
    {
        RequestKind kind;
        int nthRequest;
        ReplyFaults faults;
    };

    bool cableTakes(std::optional<RequestKind> kind);
    void takeLaterFaults(RequestKind kind);
    SysExFrame answerTo(RequestKind kind, FrameBytes frame, Duration& work);
    void applyReplyFaults(RequestKind kind, SysExFrame& reply);
    void schedule(RequestKind kind, std::size_t requestSize, Duration work, SysExFrame reply);
    void send(RequestKind kind, const SysExFrame& reply);
    void sendDueReplies();
    Duration wireTime(std::size_t bytes) const;
    static bool use(int& count);

    mutable std::mutex mutex;
    DeviceModel model;
    ReplySink sink;
    std::array<ReplyFaults, requestKindCount> faults{};
    std::vector<LaterFaults> laterFaults;
    std::array<int, requestKindCount> arrivals{};
    std::optional<int> packetsBeforePull;
    bool cablePulled = false;
    Duration clock{0};
    Duration busyUntil{0};
    Duration busy{0};
    std::deque<HeldReply> held;
    std::vector<SysExFrame> received;
    std::vector<SysExFrame> sent;
    DeviceCounters count;
};
} // namespace emulator
