/*
 * Drives the emulated device with hand-built SysEx frames and checks its replies and its flash.
 * The fixture gives each test a fresh device; statusOf reduces a reply to its status byte, or to
 * -1 if there was not exactly one status reply, and dataOfDirectRead unpacks and verifies a read.
 * Changing the flash takes a fixed order: begin an update, erase to FF, then program packets into
 * the erased bytes. Refusal tests compare the whole flash before and after, so a command that is
 * refused but still acts is caught.
 */
#include "DeviceHarness.h"

#include "device/DeviceFirmData.h"
#include "emulator/lib/DeviceStatus.h"

using namespace emulator;
using namespace testSupport;

namespace
{
// Lies 0xFE0 into the sector at cpldLastSector, so that sector has to be erased before the tag can
// be rewritten.
constexpr uint32_t cpldTag = 0x3FFFE0;
constexpr uint32_t cpldLastSector = 0x3FF000;
constexpr uint32_t subSystemStart = 0x040000;

// The data of a direct-read reply, after checking its head and its checksum.
Bytes dataOfDirectRead(const Bytes& reply)
{
    // A reply without data takes 17 bytes: 11 before the packed groups, 5 of checksum and the
    // closing F7.
    EXPECT_GE(reply.size(), 17u);
    EXPECT_EQ((Bytes{reply.begin(), reply.begin() + 7}),
              (Bytes{0xF0, 0x52, 0x00, 0x6C, 0x60, 0x04, 0x30}));
    // Counts unpacked bytes in two 7-bit groups, low one first: 300 arrives as 2C 02.
    const auto length = static_cast<std::size_t>(reply[9] | reply[10] << 7);
    Bytes data;
    // A full group is a header and seven data bytes, hence the step of 8. Both loops stop at
    // length, so a short last group does not run on into the checksum.
    for (std::size_t group = 11; data.size() < length; group += 8)
        for (std::size_t k = 0; k < 7 && data.size() < length; ++k)
            data.push_back(static_cast<uint8_t>(reply[group + 1 + k] |
                                                ((reply[group] & (0x40 >> k)) != 0 ? 0x80 : 0)));
    Bytes crc(reply.end() - 6, reply.end() - 1);
    Bytes expected;
    frames::appendFiveByteForm(expected, frames::checksum(data));
    EXPECT_EQ(crc, expected) << "checksum of the read data";
    return data;
}
} // namespace

using IdentityTest = DeviceHarness;

TEST_F(IdentityTest, SupportedDeviceAnswersWithManufacturerAndFamily108)
{
    const auto produced = send(frames::identityRequest());
    ASSERT_EQ(produced.size(), 1u);
    const auto& reply = produced[0];
    ASSERT_GE(reply.size(), 8u);
    EXPECT_EQ((Bytes{reply.begin(), reply.begin() + 7}),
              (Bytes{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6C}));
    EXPECT_EQ(reply.back(), 0xF7);
}

// 7F addresses all devices in universal SysEx. The counter shows that the request for device 05
// arrived and was passed over.
TEST_F(IdentityTest, AnswersRequestsToAllDevicesButNotToAnotherDevice)
{
    EXPECT_EQ(send(frames::identityRequest(0x7F)).size(), 1u);
    EXPECT_TRUE(send(frames::identityRequest(0x05)).empty());
    EXPECT_EQ(device->counters().ignoredFrames, 1);
}

TEST_F(IdentityTest, AnotherFamilyByteWhenConfigured)
{
    DeviceSettings settings;
    settings.familyByte = 0x6D;
    // Swaps in a new device and connects its replies again, since the sink belonged to the old
    // one.
    rebuild(settings);
    const auto produced = send(frames::identityRequest());
    ASSERT_EQ(produced.size(), 1u);
    EXPECT_EQ(produced[0][6], 0x6D);
}

using UpdateModeTest = DeviceHarness;

TEST_F(UpdateModeTest, BeginUpdateIsAcceptedOnlyInVersionUpMode)
{
    EXPECT_EQ(statusOf(frames::beginUpdate()), 0);
    EXPECT_TRUE(device->isUpdating());

    DeviceSettings normal;
    normal.versionUpMode = false;
    // A new device is needed here: the first one is already updating, which would spoil the
    // isUpdating check below.
    rebuild(normal);
    EXPECT_EQ(statusOf(frames::beginUpdate()), 11);
    EXPECT_FALSE(device->isUpdating());
}

TEST_F(UpdateModeTest, FlashCommandsOutsideAnUpdateAreRefusedAndChangeNothing)
{
    const auto before = wholeFlash();
    EXPECT_EQ(statusOf(frames::erase(cpldLastSector, 0x1000)), DeviceStatus::notUpdating);
    // 0x2DB000 belongs to no region, yet the answer is notUpdating, so the missing update takes
    // precedence over the bad address.
    EXPECT_EQ(statusOf(frames::codePacket(0x2DB000, {1, 2, 3})), DeviceStatus::notUpdating);
    EXPECT_EQ(statusOf(frames::endUpdate()), DeviceStatus::notUpdating);
    EXPECT_EQ(wholeFlash(), before);
}

TEST_F(UpdateModeTest, EndUpdateLeavesTheUpdate)
{
    beginUpdate();
    EXPECT_EQ(statusOf(frames::endUpdate()), 0);
    EXPECT_FALSE(device->isUpdating());
    EXPECT_EQ(statusOf(frames::erase(cpldLastSector, 0x1000)), DeviceStatus::notUpdating);
}

// The first frame has 00 in place of the device byte 6C and counts as ignored. The second is
// addressed correctly but carries command 33, so it counts as unknown instead.
TEST_F(UpdateModeTest, VendorFramesForAnotherDeviceByteOrWithUnknownCommandsGoUnanswered)
{
    EXPECT_TRUE(send({0xF0, 0x52, 0x00, 0x00, 0x01, 0xF7}).empty());
    EXPECT_TRUE(send({0xF0, 0x52, 0x00, 0x6C, 0x33, 0xF7}).empty());
    EXPECT_FALSE(device->isUpdating());
    EXPECT_EQ(device->counters().ignoredFrames, 1);
    EXPECT_EQ(device->counters().unknownCommands, 1);
}

using DirectReadTest = DeviceHarness;

TEST_F(DirectReadTest, CpldTagReadReplyByteForByte)
{
    const auto produced = send(frames::directRead(cpldTag, 4));
    ASSERT_EQ(produced.size(), 1u);
    const auto& reply = produced[0];
    ASSERT_EQ(reply.size(), 22u);
    // From offset 9 come the length 04 00, header 00 because the characters of "1.00" are below
    // 0x80, the characters themselves, and the checksum 0x5D60D292 as 12 25 03 6B 05.
    EXPECT_EQ(
        (Bytes{reply.begin() + 9, reply.end()}),
        (Bytes{0x04, 0x00, 0x00, 0x31, 0x2E, 0x30, 0x30, 0x12, 0x25, 0x03, 0x6B, 0x05, 0xF7}));
}

// No update is begun, and the range starts in a region that refuses erasing and programming;
// reading depends on neither.
TEST_F(DirectReadTest, ReadsAnyRangeInAnyModeWithItsChecksum)
{
    const auto produced = send(frames::directRead(0x020000, 300));
    ASSERT_EQ(produced.size(), 1u);
    EXPECT_EQ(dataOfDirectRead(produced[0]), device->flashBytes(0x020000, 300));
}

TEST_F(DirectReadTest, AcceptsTheFifteenByteBodyToo)
{
    auto frame = frames::directRead(cpldTag, 4);
    // directRead leaves out the fifth length group. Turning its F7 into 00 and adding a new F7
    // supplies that group, and the length stays 4.
    frame.back() = 0x00;
    frame.push_back(0xF7);
    const auto produced = send(frame);
    ASSERT_EQ(produced.size(), 1u);
    EXPECT_EQ(dataOfDirectRead(produced[0]), (Bytes{'1', '.', '0', '0'}));
}

// The flash ends at 0x400000: the first read runs two bytes past it, and the second starts right
// on it.
TEST_F(DirectReadTest, RefusesReadsBeyondTheFlash)
{
    EXPECT_EQ(statusOf(frames::directRead(0x3FFFFE, 4)), DeviceStatus::outsideRegions);
    EXPECT_EQ(statusOf(frames::directRead(0x400000, 1)), DeviceStatus::outsideRegions);
}

using EraseAndWriteTest = DeviceHarness;

TEST_F(EraseAndWriteTest, EraseThenWriteThenReadBackATag)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(cpldLastSector, 0x1000)), 0);
    EXPECT_EQ(device->flashBytes(cpldLastSector, 0x1000), Bytes(0x1000, 0xFF));
    ASSERT_EQ(statusOf(frames::codePacket(cpldTag, {'2', '.', '0', '0'})), 0);

    const auto produced = send(frames::directRead(cpldTag, 4));
    ASSERT_EQ(produced.size(), 1u);
    EXPECT_EQ(dataOfDirectRead(produced[0]), (Bytes{'2', '.', '0', '0'}));
    EXPECT_EQ(device->tagOf(RomRegion::Cpld), versionTag("2.00"));
}

TEST_F(EraseAndWriteTest, ProgramsThreeBytesFromACodePacketByteForByte)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(subSystemStart, 0x1000)), 0);
    // Command 02, address 00 00 10 00 00 (0x10 << 14 = 0x40000), length 03 00, header 50 with 00
    // 01 7F, then checksum 0xD592E3A1 in five groups. Spelled out as literals, the packet does not
    // depend on the frame helpers.
    const Bytes packet{0xF0, 0x52, 0x00, 0x6C, 0x02, 0x00, 0x00, 0x10, 0x00, 0x00, 0x03,
                       0x00, 0x50, 0x00, 0x01, 0x7F, 0x21, 0x47, 0x4B, 0x2C, 0x0D, 0xF7};
    EXPECT_EQ(statusOf(packet), 0);
    // The fourth byte lies past the payload and keeps its erased FF.
    EXPECT_EQ(device->flashBytes(subSystemStart, 4), (Bytes{0x80, 0x01, 0xFF, 0xFF}));
}

TEST_F(EraseAndWriteTest, AFullPacketOf4096BytesIsProgrammed)
{
    beginUpdate();
    // Starting 0x100 into a sector, 4096 bytes reach 0x410FF in the next one, so both must be
    // erased.
    ASSERT_EQ(statusOf(frames::erase(subSystemStart, 0x2000)), 0);
    Bytes payload(4096);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7 + 3);
    EXPECT_EQ(statusOf(frames::codePacket(subSystemStart + 0x100, payload)), 0);
    EXPECT_EQ(device->flashBytes(subSystemStart + 0x100, 4096), payload);
}

struct RefusedErase
{
    const char* what;
    uint32_t address;
    uint32_t size;
    uint8_t status;
};

void PrintTo(const RefusedErase& erase, std::ostream* os)
{
    *os << erase.what;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// beside the one in DeviceHarness.
class RefusedEraseTest : public DeviceHarness, public testing::WithParamInterface<RefusedErase>
{
};

TEST_P(RefusedEraseTest, IsAnsweredWithItsStatusAndErasesNothing)
{
    beginUpdate();
    const auto before = wholeFlash();
    EXPECT_EQ(statusOf(frames::erase(GetParam().address, GetParam().size)), GetParam().status);
    EXPECT_EQ(wholeFlash(), before);
}

// TwoRegions runs from 0x1000 below the boundary at 0x140000 to 0x1000 above it, so no single
// region holds it. BeyondFlash would end at 0x401000. An empty range gets the same status as an
// address outside the regions.
INSTANTIATE_TEST_SUITE_P(
    Erases, RefusedEraseTest,
    testing::Values(RefusedErase{"Pcie", 0x020000, 0x1000, DeviceStatus::protectedRegion},
                    RefusedErase{"Gap", 0x2DB000, 0x1000, DeviceStatus::outsideRegions},
                    RefusedErase{"TwoRegions", 0x13F000, 0x2000, DeviceStatus::outsideRegions},
                    RefusedErase{"BeyondFlash", 0x3FF000, 0x2000, DeviceStatus::outsideRegions},
                    RefusedErase{"Empty", 0x140000, 0, DeviceStatus::outsideRegions}),
    [](const auto& named) { return std::string(named.param.what); });

struct RefusedPacket
{
    const char* what;
    Bytes frame;
    uint8_t status;
};

void PrintTo(const RefusedPacket& packet, std::ostream* os)
{
    *os << packet.what;
}

Bytes withoutLastPayloadByte(Bytes frame)
{
    // The last six bytes are the checksum and F7, so end() - 7 is the last packed byte. The length
    // field is left alone and now promises one byte more than the frame holds.
    frame.erase(frame.end() - 7);
    return frame;
}

class RefusedPacketTest : public DeviceHarness, public testing::WithParamInterface<RefusedPacket>
{
};

// The System region's first sector is erased; the rest of the flash is as it left the factory.
TEST_P(RefusedPacketTest, IsAnsweredWithItsStatusAndProgramsNothing)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(0x140000, 0x1000)), 0);
    const auto before = wholeFlash();
    EXPECT_EQ(statusOf(GetParam().frame), GetParam().status);
    EXPECT_EQ(wholeFlash(), before);
    // Catches programming that stores the values already present, which the flash comparison
    // cannot show.
    EXPECT_EQ(device->flashActivity().packetsProgrammed, 0);
}

const Bytes payload{0x10, 0x9A, 0xFF, 0x00, 0x42};

// The second row shows that the checksum covers the payload before packing. AcrossTwoRegions puts
// two bytes below 0x140000 and three from there on; OntoUnerasedBytes puts two in the erased
// sector and three beyond it. LongerThanOnePacket has a matching checksum but is one byte over the
// 4096 limit.
INSTANTIATE_TEST_SUITE_P(
    Packets, RefusedPacketTest,
    testing::Values(
        RefusedPacket{"BadChecksum",
                      frames::codePacket(0x140000, payload, frames::checksum(payload) ^ 1),
                      DeviceStatus::badChecksum},
        RefusedPacket{
            "ChecksumOfPackedBytes",
            frames::codePacket(0x140000, payload, frames::checksum(frames::pack(payload))),
            DeviceStatus::badChecksum},
        RefusedPacket{"OutsideAnyRegion", frames::codePacket(0x2DB000, payload),
                      DeviceStatus::outsideRegions},
        RefusedPacket{"AcrossTwoRegions", frames::codePacket(0x13FFFE, payload),
                      DeviceStatus::outsideRegions},
        RefusedPacket{"OntoUnerasedBytes", frames::codePacket(0x140FFE, payload),
                      DeviceStatus::notErased},
        RefusedPacket{"IntoPcie", frames::codePacket(0x020000, payload),
                      DeviceStatus::protectedRegion},
        RefusedPacket{"ShorterThanItsLength",
                      withoutLastPayloadByte(frames::codePacket(0x140000, payload)),
                      DeviceStatus::malformed},
        RefusedPacket{"LongerThanOnePacket", frames::codePacket(0x140000, Bytes(4097, 0x11)),
                      DeviceStatus::malformed}),
    [](const auto& named) { return std::string(named.param.what); });
