/*
 * Puts the device model behind a link with a cable, a wire speed and planned faults. A frame taken
 * by receive() passes the cable, the faults for its kind and the model; the reply then goes
 * through its own faults and is sent at once or held until the clock reaches its due time. The
 * clock moves only in advanceClock(), which sends the held replies. One mutex guards all state:
 * public methods take it, private ones rely on it being held.
 */
#include "emulator/lib/EmulatedDevice.h"

#include "device/LinkProtocol.h"
#include "emulator/lib/DeviceStatus.h"
#include "emulator/lib/FlashMap.h"

#include <algorithm>

namespace emulator
{
namespace
{
constexpr std::size_t vendorKindOffset = 4;
} // namespace

EmulatedDevice::EmulatedDevice(const DeviceSettings& settings) : model(settings) {}

void EmulatedDevice::setReplySink(ReplySink replySink)
{
    const std::lock_guard lock(mutex);
    sink = std::move(replySink);
}

void EmulatedDevice::receive(const juce::MidiMessage& message)
{
    // The lock is left to the other overload: the mutex is not recursive, so taking it here as
    // well would deadlock.
    receive(FrameBytes(message.getRawData(), static_cast<std::size_t>(message.getRawDataSize())));
}

void EmulatedDevice::receive(FrameBytes arriving)
{
    const std::lock_guard lock(mutex);
    const auto& settings = model.getSettings();
    const auto kind = requestKindOf(arriving, settings.midiDeviceId, settings.deviceByte);
    if (!cableTakes(kind))
        return;
    if (!kind)
    {
        received.emplace_back(arriving.begin(), arriving.end());
        // Unknown commands are left unanswered, like anything meant for another device.
        if (isVendorRequestFor(arriving, settings.deviceByte))
            ++count.unknownCommands;
        else
            ++count.ignoredFrames;
        return;
    }

    // Must come before any fault is used, so that the nth request itself already meets the new
    // plan. Requests dropped below still count as arrivals.
    takeLaterFaults(*kind);
    auto& plan = faults[indexOf(*kind)];
    if (use(plan.dropRequests))
    {
        ++count.droppedRequests;
        return;
    }
    SysExFrame frame(arriving.begin(), arriving.end());
    // Flipping bit 0 leaves bit 7 alone, so the byte stays a data byte and the frame does not
    // become malformed. The kind is tested first so that other requests do not use up the count.
    if (*kind == RequestKind::CodePacket && use(plan.corruptChecksums))
        frame[frame.size() - directReadChecksumFromEnd] ^= 0x01; // garbled on the way in
    received.push_back(frame);
    ++count.requests[indexOf(*kind)];

    Duration work{0};
    auto reply = answerTo(*kind, frame, work);
    applyReplyFaults(*kind, reply);
    // The model has already acted, so the flash may have changed although the host hears nothing.
    // The device is busy for the request and the work, but not for a reply that never goes out.
    if (use(plan.dropReplies))
    {
        ++count.droppedReplies;
        busy += wireTime(frame.size()) + work;
        busyUntil = std::max(busyUntil, clock) + wireTime(frame.size()) + work;
        return;
    }
    schedule(*kind, frame.size(), work, std::move(reply));
}

void EmulatedDevice::takeLaterFaults(RequestKind kind)
{
    const int arrived = ++arrivals[indexOf(kind)];
    for (const auto& later : laterFaults)
        if (later.kind == kind && later.nthRequest == arrived)
            faults[indexOf(kind)] = later.faults;
}

bool EmulatedDevice::cableTakes(std::optional<RequestKind> kind)
{
    // With a count of 2, two packets pass and bring it to 0; the third pulls the cable and is
    // itself lost. Other frames still pass while the count stands at 0.
    if (!cablePulled && kind == RequestKind::CodePacket && packetsBeforePull)
    {
        if (*packetsBeforePull == 0)
            cablePulled = true;
        else
            --*packetsBeforePull;
    }
    if (cablePulled)
        ++count.lostToPulledCable;
    return !cablePulled;
}

SysExFrame EmulatedDevice::answerTo(RequestKind kind, FrameBytes frame, Duration& work)
{
    auto& plan = faults[indexOf(kind)];
    // A forced status bypasses the model: nothing is erased, programmed or switched, and `work`
    // stays as the caller set it.
    if (use(plan.forceStatus))
        return model.refusal(plan.status);
    auto answer = model.handle(kind, frame);
    work = answer.work;
    return std::move(answer.reply);
}

void EmulatedDevice::applyReplyFaults(RequestKind kind, SysExFrame& reply)
{
    auto& plan = faults[indexOf(kind)];
    const bool isIdentityReply = reply[1] == LinkProtocol::universalNonRealTime;
    const bool isDirectReadReply =
        !isIdentityReply && reply[vendorKindOffset] == LinkProtocol::directReadCommand;
    // A direct read refused with a status reply does not use up the count, as there is no data
    // checksum to spoil.
    if (isDirectReadReply && use(plan.corruptChecksums))
        reply[reply.size() - directReadChecksumFromEnd] ^= 0x01;
    if (use(plan.answerAsOtherDevice))
        reply[isIdentityReply ? identityFamilyOffset : vendorDeviceByteOffset] =
            plan.otherDeviceByte;
}

void EmulatedDevice::schedule(RequestKind kind, std::size_t requestSize, Duration work,
                              SysExFrame reply)
{
    auto& plan = faults[indexOf(kind)];
    const Duration extra = use(plan.delayReplies) ? plan.delay : Duration{0};
    // For example, with the clock at 1000, the device busy until 5000 and 300 needed, the reply is
    // due at 5300; an idle device would give 1300.
    const Duration needed = wireTime(requestSize) + work + wireTime(reply.size());
    busy += needed;
    // One request at a time: a reply never overtakes the one before it.
    const Duration due = std::max(busyUntil, clock) + needed + extra;
    // The added delay holds up later requests too, yet is left out of `busy`.
    busyUntil = due;
    // Replies leave in order of arrival, and the code that sends held ones looks only at the
    // front.
    if (due <= clock && held.empty())
        send(kind, reply);
    else
        held.push_back({due, kind, std::move(reply)});
}

void EmulatedDevice::send(RequestKind kind, const SysExFrame& reply)
{
    if (const auto status = statusOf(reply); status && *status != DeviceStatus::done)
        ++count.refusals;
    ++count.replies[indexOf(kind)];
    sent.push_back(reply);
    if (sink)
        sink(juce::MidiMessage(reply.data(), static_cast<int>(reply.size())));
}

void EmulatedDevice::sendDueReplies()
{
    while (!held.empty() && held.front().due <= clock)
    {
        const auto next = std::move(held.front());
        held.pop_front();
        send(next.kind, next.frame);
    }
}

EmulatedDevice::Duration EmulatedDevice::wireTime(std::size_t bytes) const
{
    const double rate = model.getSettings().timing.wireBytesPerSecond;
    // A rate of zero or less means a link that takes no time. Otherwise the result is in whole
    // microseconds, rounded down: 16 bytes at 3125 a second take 5120.
    if (rate <= 0.0)
        return Duration{0};
    return Duration{static_cast<Duration::rep>(static_cast<double>(bytes) * 1e6 / rate)};
}

bool EmulatedDevice::use(int& remaining)
{
    if (remaining <= 0)
        return false;
    // `always` is never counted down. Callers put use() last in a condition, so a count is spent
    // only when the fault applies.
    if (remaining != ReplyFaults::always)
        --remaining;
    return true;
}

void EmulatedDevice::setFaults(RequestKind kind, const ReplyFaults& plan)
{
    const std::lock_guard lock(mutex);
    faults[indexOf(kind)] = plan;
}

void EmulatedDevice::setFaultsFrom(RequestKind kind, int nthRequest, const ReplyFaults& plan)
{
    const std::lock_guard lock(mutex);
    // The count runs from the device's start, not from this call, so a plan for a request that has
    // already arrived never takes effect.
    laterFaults.push_back({kind, nthRequest, plan});
}

ReplyFaults EmulatedDevice::faultsLeft(RequestKind kind) const
{
    const std::lock_guard lock(mutex);
    return faults[indexOf(kind)];
}

void EmulatedDevice::pullCableAfterCodePackets(int packets)
{
    const std::lock_guard lock(mutex);
    packetsBeforePull = packets;
}

void EmulatedDevice::reconnectCable()
{
    const std::lock_guard lock(mutex);
    // Left at 0, the count would pull the cable again at the next code packet.
    packetsBeforePull.reset();
    cablePulled = false;
}

bool EmulatedDevice::isCablePulled() const
{
    const std::lock_guard lock(mutex);
    return cablePulled;
}

void EmulatedDevice::setVersionUpMode(bool on)
{
    const std::lock_guard lock(mutex);
    model.setVersionUpMode(on);
}

void EmulatedDevice::setTiming(const TimingModel& timing)
{
    const std::lock_guard lock(mutex);
    model.setTiming(timing);
}

void EmulatedDevice::advanceClock(Duration elapsed)
{
    const std::lock_guard lock(mutex);
    clock += elapsed;
    sendDueReplies();
}

EmulatedDevice::Duration EmulatedDevice::now() const
{
    const std::lock_guard lock(mutex);
    return clock;
}

EmulatedDevice::Duration EmulatedDevice::busyTime() const
{
    const std::lock_guard lock(mutex);
    return busy;
}

EmulatedDevice::Duration EmulatedDevice::untilNextReply() const
{
    const std::lock_guard lock(mutex);
    return held.empty() ? Duration::zero() : std::max(Duration::zero(), held.front().due - clock);
}

int EmulatedDevice::heldReplies() const
{
    const std::lock_guard lock(mutex);
    return static_cast<int>(held.size());
}

std::vector<SysExFrame> EmulatedDevice::receivedFrames() const
{
    const std::lock_guard lock(mutex);
    return received;
}

std::vector<SysExFrame> EmulatedDevice::sentReplies() const
{
    const std::lock_guard lock(mutex);
    return sent;
}

DeviceCounters EmulatedDevice::counters() const
{
    const std::lock_guard lock(mutex);
    return count;
}

FlashActivity EmulatedDevice::flashActivity() const
{
    const std::lock_guard lock(mutex);
    return model.activity();
}

bool EmulatedDevice::isUpdating() const
{
    const std::lock_guard lock(mutex);
    return model.isUpdating();
}

std::vector<uint8_t> EmulatedDevice::flashBytes(uint32_t address, uint32_t length) const
{
    const std::lock_guard lock(mutex);
    const auto bytes = model.flash().bytes(address, length);
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> EmulatedDevice::flashContents() const
{
    const std::lock_guard lock(mutex);
    return model.flash().contents();
}

StoredTag EmulatedDevice::tagOf(int regionCode) const
{
    const auto* region = regionWithCode(regionCode);
    if (region == nullptr)
        return erasedTag;
    // flashBytes() takes the lock, so it must not be held here.
    const auto bytes = flashBytes(region->tagAddress(), VersionTag::length);
    StoredTag tag{};
    std::copy(bytes.begin(), bytes.end(), tag.begin());
    return tag;
}

FlashCheck EmulatedDevice::programmedOnlyWhereErasedThisUpdate() const
{
    const std::lock_guard lock(mutex);
    // Covers every update since the device was built, as the model never clears its list.
    return checkNoStrayWrites(model.strayWrites());
}

FlashCheck EmulatedDevice::pcieUntouched() const
{
    const std::lock_guard lock(mutex);
    return checkPcieUntouched(model.flash(), model.factoryFlash());
}

FlashCheck EmulatedDevice::regionHolds(int regionCode, std::span<const uint8_t> image) const
{
    const std::lock_guard lock(mutex);
    return checkRegionHolds(model.flash(), regionCode, image);
}

FlashCheck EmulatedDevice::onlyRegionsChanged(std::initializer_list<int> regionCodes) const
{
    const std::lock_guard lock(mutex);
    return checkOnlyRegionsChanged(model.flash(), model.factoryFlash(), regionCodes);
}
} // namespace emulator
