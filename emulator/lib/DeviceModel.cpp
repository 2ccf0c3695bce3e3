/*
 * Answers one request at a time as the device would, changing the emulated flash only after a
 * request has passed its checks. handle() picks the method for the request kind, and each method
 * returns a reply frame with the flash time it cost. Begin-update opens the way for erases and
 * code packets, and end-update closes it; identity and direct reads work at any time. Nothing here
 * locks or waits, so the caller must serialise calls and apply the time itself.
 */
#include "emulator/lib/DeviceModel.h"

#include "device/DeviceFirmData.h"
#include "device/LinkProtocol.h"
#include "device/SysExCodecs.h"
#include "emulator/lib/DeviceStatus.h"
#include "emulator/lib/FlashMap.h"

#include <algorithm>
#include <cstddef>

namespace emulator
{
namespace
{
// Frame sizes, F0 and F7 included.
constexpr std::size_t shortCommandSize = 6;
// F0, head (4), address (5), length (5), F7.
constexpr std::size_t eraseSize = 16;
constexpr std::size_t directReadSize = 16; // the 14-byte body the updater sends
// Carries all five length groups; the shorter form leaves out the last.
constexpr std::size_t fullDirectReadSize = 17;
// F0, head (4), address (5), length (2), checksum, F7.
constexpr std::size_t codePacketOverhead = 1 + 4 + 5 + 2 + LinkProtocol::checksumLength + 1;

constexpr std::size_t addressOffset = 5;
constexpr std::size_t eraseLengthOffset = 10;
constexpr std::size_t packetLengthOffset = 10;
constexpr std::size_t payloadOffset = 12;
constexpr std::size_t readSubKindOffset = 5;
constexpr std::size_t readAddressOffset = 6;
constexpr std::size_t readLengthOffset = 11;

constexpr int largestPacket = DeviceFirmData::getPacketSize();
constexpr uint32_t largestRead = 16383; // the reply carries the length in the two-byte form
constexpr uint32_t sectorSize = 4096;
} // namespace

// The factory copy is never changed, so later checks can compare against it. No byte counts as
// erased yet, not even one that is blank from the factory.
DeviceModel::DeviceModel(const DeviceSettings& initialSettings)
    : settings(initialSettings), factory(EmulatedFlash::factory(settings.factoryTags)),
      cells(factory), erasedSinceBegin(flashSize, false)
{
}

DeviceAnswer DeviceModel::handle(RequestKind kind, FrameBytes frame)
{
    switch (kind)
    {
    case RequestKind::Identity:
        return identify();
    case RequestKind::BeginUpdate:
        return beginUpdate(frame);
    case RequestKind::EndUpdate:
        return endUpdate(frame);
    case RequestKind::Erase:
        return erase(frame);
    case RequestKind::CodePacket:
        return program(frame);
    case RequestKind::DirectRead:
        return directRead(frame);
    }
    return answer(DeviceStatus::malformed);
}

SysExFrame DeviceModel::refusal(uint8_t status) const
{
    return statusReply(settings.deviceByte, status);
}

DeviceAnswer DeviceModel::identify() const
{
    return {identityReply(settings.midiDeviceId, settings.familyByte)};
}

DeviceAnswer DeviceModel::beginUpdate(FrameBytes frame)
{
    if (frame.size() != shortCommandSize)
        return answer(DeviceStatus::malformed);
    if (!settings.versionUpMode)
        return answer(DeviceStatus::notInVersionUpMode);
    updating = true;
    // A repeated begin-update is accepted too and forgets the earlier erases: the cells stay
    // blank, but packets written there count as stray until they are erased again.
    std::fill(erasedSinceBegin.begin(), erasedSinceBegin.end(), false);
    return answer(DeviceStatus::done);
}

DeviceAnswer DeviceModel::endUpdate(FrameBytes frame)
{
    if (frame.size() != shortCommandSize)
        return answer(DeviceStatus::malformed);
    if (!updating)
        return answer(DeviceStatus::notUpdating);
    updating = false;
    return answer(DeviceStatus::done);
}

DeviceAnswer DeviceModel::erase(FrameBytes frame)
{
    if (!updating)
        return answer(DeviceStatus::notUpdating);
    if (frame.size() != eraseSize || !hasOnlyDataBytes(frame))
        return answer(DeviceStatus::malformed);
    const uint32_t address = fiveByteFormAt(frame, addressOffset);
    const uint32_t length = fiveByteFormAt(frame, eraseLengthOffset);
    if (length == 0)
        return answer(DeviceStatus::outsideRegions);
    if (const auto status = rangeStatus(address, length); status != DeviceStatus::done)
        return answer(status);

    cells.erase(address, length);
    std::fill_n(erasedSinceBegin.begin() + static_cast<std::ptrdiff_t>(address), length, true);
    ++done.erases;
    // Part of a sector costs a whole one: 4097 bytes give (4097 + 4095) / 4096 = 2 sectors.
    const auto sectors = (length + sectorSize - 1) / sectorSize;
    return answer(DeviceStatus::done, settings.timing.eraseTimePer4KiB * sectors);
}

DeviceAnswer DeviceModel::program(FrameBytes frame)
{
    if (!updating)
        return answer(DeviceStatus::notUpdating);
    if (frame.size() < codePacketOverhead || !hasOnlyDataBytes(frame))
        return answer(DeviceStatus::malformed);
    const uint32_t address = fiveByteFormAt(frame, addressOffset);
    const int length = twoByteFormAt(frame, packetLengthOffset);
    const int packed = packedLength(length);
    // The exact size must hold before the copy below, which would otherwise run past the frame's
    // end.
    if (length > largestPacket || frame.size() != codePacketOverhead + static_cast<size_t>(packed))
        return answer(DeviceStatus::malformed);

    std::vector<unsigned char> packedPayload(frame.begin() + payloadOffset,
                                             frame.begin() + payloadOffset + packed);
    std::vector<unsigned char> payload(static_cast<size_t>(length));
    Convert78(payload.data(), packedPayload.data(), packed);
    const auto checksum = static_cast<uint32_t>(CalcCrc32(payload.data(), length));
    if (checksum != fiveByteFormAt(frame, payloadOffset + static_cast<size_t>(packed)))
        return answer(DeviceStatus::badChecksum);

    const auto size = static_cast<uint32_t>(length);
    if (const auto status = rangeStatus(address, size); status != DeviceStatus::done)
        return answer(status);
    if (!cells.isErased(address, size))
    {
        const auto held = cells.bytes(address, size);
        // Taken as done with the programming time charged, but the flash, its counters and the
        // stray list stay as they were.
        if (settings.acceptsSameBytesAgain && std::equal(held.begin(), held.end(), payload.begin()))
            return answer(DeviceStatus::done, settings.timing.programTimePerPacket);
        return answer(DeviceStatus::notErased);
    }

    // Blank cells are enough for the packet to be carried out; whether this update blanked them is
    // only recorded, for the check made afterwards.
    if (!erasedThisUpdate(address, size))
        stray.push_back(address);
    cells.program(address, payload);
    ++done.packetsProgrammed;
    done.bytesProgrammed += length;
    return answer(DeviceStatus::done, settings.timing.programTimePerPacket);
}

DeviceAnswer DeviceModel::directRead(FrameBytes frame) const
{
    if ((frame.size() != directReadSize && frame.size() != fullDirectReadSize) ||
        !hasOnlyDataBytes(frame) || frame[readSubKindOffset] != LinkProtocol::directReadKind)
        return answer(DeviceStatus::malformed);
    // In the 16-byte form the offset of the fifth group is that of the closing F7, so zero stands
    // in for it.
    const uint8_t lengthGroups[5] = {
        frame[readLengthOffset], frame[readLengthOffset + 1], frame[readLengthOffset + 2],
        frame[readLengthOffset + 3],
        frame.size() == fullDirectReadSize ? frame[readLengthOffset + 4] : uint8_t{0}};
    const uint32_t address = fiveByteFormAt(frame, readAddressOffset);
    const uint32_t length = fiveByteFormAt(lengthGroups, 0);
    if (length > largestRead)
        return answer(DeviceStatus::malformed);
    // Summed in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 32 would be 16 in 32 bits and
    // pass. Reads are not tied to a region or an update, so protected bytes can be read.
    if (uint64_t{address} + length > flashSize)
        return answer(DeviceStatus::outsideRegions);
    return {directReadReply(settings.deviceByte, cells.bytes(address, length))};
}

DeviceAnswer DeviceModel::answer(uint8_t status, std::chrono::microseconds work) const
{
    return {refusal(status), work};
}

uint8_t DeviceModel::rangeStatus(uint32_t address, uint64_t length)
{
    // A range that crosses a region's edge has no single holder, so it is reported as
    // outsideRegions even when part of it is protected.
    const auto* region = regionHolding(address, length);
    if (region == nullptr)
        return DeviceStatus::outsideRegions;
    if (region->isPcie())
        return DeviceStatus::protectedRegion;
    return DeviceStatus::done;
}

// The caller must have checked the range, as the iterators are not bounded here. Programming does
// not clear the flags, so a second write to the same bytes is left to isErased() to judge.
bool DeviceModel::erasedThisUpdate(uint32_t address, uint32_t length) const
{
    const auto first = erasedSinceBegin.begin() + static_cast<std::ptrdiff_t>(address);
    return std::all_of(first, first + static_cast<std::ptrdiff_t>(length),
                       [](bool erased) { return erased; });
}
} // namespace emulator
