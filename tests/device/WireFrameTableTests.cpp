// Every frame the updater sends and every reply it decodes, as literal bytes copied from the
// device link's layouts and worked examples, never computed with the updater's code: the emulated
// device shares the updater's codecs and constants, so only literals catch a mistake both make.
// Each request is checked against the updater's builder, against what the updater sends when it
// runs the exchange, and against the emulated device's reading of it; each reply against the
// updater's decoder and against what the emulated device sends. Also run in WebAssembly.

#include "device/DeviceLink.h"
#include "device/LinkBuffers.h"
#include "device/SysExBodyTemplates.h"
#include "emulator/HandMadeRequests.h"
#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/ReplyFrames.h"
#include "emulator/lib/RequestFrames.h"
#include "support/EngineRig.h"
#include "support/LinkRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

using namespace testSupport;
using emulator::RequestKind;

namespace
{
// Steps three characters at a time, so pairs must be separated by exactly one character. A doubled
// space would shift the pairs behind it.
Bytes literal(const std::string& text)
{
    Bytes bytes;
    for (size_t at = 0; at + 2 <= text.size(); at += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16)));
    return bytes;
}

// Takes the head by value, so the frames it is called with stay as they are.
Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The SubSystem region: 0x040000, 0x100000 bytes, its last 4096 from 0x13F000.
constexpr uint32_t subSystemStart = 0x040000;
constexpr uint32_t subSystemSize = 0x100000;
// 0x040000 + 0x100000 - 0x1000 = 0x13F000.
constexpr uint32_t subSystemLastPacket = 0x13F000;
constexpr int packetBytes = 4096;

// The image written in the tables: a byte pattern with bit 7 set and clear, that changes from one
// packet to the next.
uint8_t patternByte(uint32_t regionOffset)
{
    // The first term repeats after 256 bytes, so on its own it would give identical packets; the
    // second adds 11 for each 4096 bytes. Offset 0 gives 5B, offset 1 gives 80 and offset 0x1000
    // gives 66.
    return static_cast<uint8_t>(regionOffset * 37 + (regionOffset >> 12) * 11 + 0x5B);
}

Bytes pattern(uint32_t regionOffset, uint32_t count)
{
    Bytes bytes(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = patternByte(regionOffset + i);
    return bytes;
}

// A full code packet: its head and checksum literal, its payload the pattern packed by the test's
// own packer.
Bytes codePacketOfThePattern(const std::string& head, uint32_t regionOffset,
                             const std::string& checksum)
{
    // The checksum literal belongs to exactly this pattern and packet size. Changing patternByte
    // or packetBytes calls for new checksum literals in the tables.
    return literal(head) + frames::pack(pattern(regionOffset, packetBytes)) +
           literal(checksum + " F7");
}

const Bytes identityRequest = literal("F0 7E 00 06 01 F7");
const Bytes beginUpdate = literal("F0 52 00 6C 01 F7");
const Bytes endUpdate = literal("F0 52 00 6C 04 F7");
const Bytes eraseLastSubSystemSector = literal("F0 52 00 6C 0A 00 60 4F 00 00 00 20 00 00 00 F7");
// 00 00 10 00 00 is 0x10 << 14 = 0x040000, and 00 00 40 00 00 is 0x40 << 14 = 0x100000.
const Bytes eraseWholeSubSystem = literal("F0 52 00 6C 0A 00 00 10 00 00 00 00 40 00 00 F7");
const Bytes readCpldTag = literal("F0 52 00 6C 60 30 60 7F 7F 01 00 04 00 00 00 F7");
// 60 7F 4F 00 00 is 0x60 + (0x7F << 7) + (0x4F << 14) = 0x13FFE0, which is 32 bytes before the
// region's end at 0x140000. The size has four groups here, since the fifth is not sent.
const Bytes readSubSystemTag = literal("F0 52 00 6C 60 30 60 7F 4F 00 00 04 00 00 00 F7");
const Bytes threeByteCodePacket =
    literal("F0 52 00 6C 02 00 00 10 00 00 03 00 50 00 01 7F 21 47 4B 2C 0D F7");
const Bytes firstSubSystemPacket =
    codePacketOfThePattern("F0 52 00 6C 02 00 00 10 00 00 00 20", 0, "06 73 6F 58 09");
// The pattern is taken by offset within the region, 0xFF000, while the head carries the flash
// address 0x13F000.
const Bytes lastSubSystemPacket = codePacketOfThePattern(
    "F0 52 00 6C 02 00 60 4F 00 00 00 20", subSystemLastPacket - subSystemStart, "62 43 3D 6C 0C");

const Bytes accepted = literal("F0 52 00 6C 00 00 F7");
// After 60 04 30 and two zero bytes come the count 04 00, one byte of top bits, the four data
// bytes and five checksum bytes. The top-bits byte is 00 because the text bytes are all below 80.
const Bytes tagReply = literal("F0 52 00 6C 60 04 30 00 00 04 00 00 31 2E 30 30 12 25 03 6B 05 F7");

// The frames a link sends while it runs an exchange against a device that accepts everything.
class AcceptingLink
{
public:
    AcceptingLink()
    {
        // Both hooks capture this, so an AcceptingLink has to stay where it was built and must not
        // be copied or moved.
        rig.respond = [this](const juce::MidiMessage& request)
        {
            const Bytes frame = bytesOf(request);
            sent.push_back(frame);
            // The reply is chosen from the request: an identity reply, a tag for a direct read (60
            // at offset 4), or status 0 for the rest. The size test keeps a short frame from being
            // read past its end.
            due = frame == identityRequest ? literal("F0 7E 00 06 02 52 6C 00 00 00 01 00 00 00 F7")
                  : frame.size() > 4 && frame[4] == 0x60 ? tagReply
                                                         : accepted;
        };
        // The reply waits until the link next sleeps, so it arrives while the link is waiting and
        // not in the middle of its send.
        rig.sleeper.beforeEachSleep = [this](long long)
        {
            if (due)
                rig.deliver(*std::exchange(due, std::nullopt));
        };
        // A constructor can't use ASSERT_TRUE, which returns from the function, so a failure here
        // is recorded and the test goes on.
        EXPECT_TRUE(rig.openPorts());
        // Set by hand so that erases, writes and reads can run without an identification first.
        LinkProbe(rig.engine).deviceId() = 0x6C;
    }

    LinkRig rig;
    std::vector<Bytes> sent;
    std::optional<Bytes> due;
};

// createSysExMessage puts F0 before the body and F7 after it, so the length must count the body
// alone.
Bytes framed(const unsigned char* body, int length)
{
    return bytesOf(juce::MidiMessage::createSysExMessage(body, length));
}

// A whole update of the shipped images against the emulated device, for the begin- and
// end-update frames, which only a run sends.
const std::vector<Bytes>& framesOfAWholeUpdate()
{
    // The update runs once, on the first call, and the cases that need its frames share the
    // result. A failed run is therefore reported in the test that calls this first.
    static const std::vector<Bytes> frames = []
    {
        EngineRig rig;
        rig.installImages();
        EXPECT_EQ(rig.updateDevice(), RunOutcome::completed);
        std::vector<Bytes> received;
        for (const auto& frame : rig.device.receivedFrames())
            received.emplace_back(frame.begin(), frame.end());
        return received;
    }();
    return frames;
}

// What the emulated device holds or answers once a frame has arrived.
struct DeviceSide
{
    RequestKind kind;
    // Whether the device must get a begin-update before the frame. The erase, code packet and
    // end-update cases ask for it.
    bool beginFirst = false;
    // Sent after the begin-update. The code packet cases use it so that the flash they write to
    // has been erased.
    std::optional<Bytes> eraseFirst;
    Bytes reply;
    // Flash that must read erased afterwards, or hold these bytes.
    std::optional<std::pair<uint32_t, uint32_t>> erased = std::nullopt;
    std::optional<std::pair<uint32_t, Bytes>> written = std::nullopt;
};

// One literal frame with three independent ways to reach it: the builder, the updater's own
// exchange and the emulated device's reading. The functions are called when a test runs, not when
// the table is set up.
struct RequestCase
{
    const char* name;
    Bytes frame;
    // The frame as the updater's builder lays it out, framed with the length the updater sends.
    std::function<Bytes(DeviceLink&)> built;
    // The frame the updater sends in its own exchange.
    std::function<Bytes()> sent;
    DeviceSide device;
};

void PrintTo(const RequestCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes builtUpdateCommand(DeviceLink& link, unsigned char command)
{
    link.writeUpdateCommand(command);
    return framed(link.sentBody(), updateCommandBodyLength);
}

Bytes builtErase(DeviceLink& link, uint32_t address, uint32_t size)
{
    link.createRomEraseMessage(address, size);
    return framed(link.sentBody(), eraseBodyLength);
}

Bytes builtDirectRead(DeviceLink& link, uint32_t address)
{
    link.createDirectReadMessage(address, 4);
    return framed(link.sentBody(), directReadBodyLength);
}

Bytes builtCodePacket(DeviceLink& link, uint32_t address, const Bytes& payload)
{
    const int length =
        link.createCodePacketMessage(address, static_cast<int>(payload.size()), payload.data());
    // A packet that does not fit gives a negative length. An empty frame then fails the comparison
    // instead of passing that length on.
    return length < 0 ? Bytes{} : framed(link.sentBody(), length);
}

// Erasing a region sends its last 4096 bytes first and the whole region second, so index 0 and
// index 1 pick those two frames.
Bytes sentInAnErase(size_t index)
{
    AcceptingLink link;
    EXPECT_EQ(LinkProbe(link.rig.engine).eraseRegion(subSystemStart, subSystemSize), 0);
    // An index past the frames sent gives an empty frame, which fails the comparison rather than
    // reading outside the vector.
    return link.sent.size() > index ? link.sent[index] : Bytes{};
}

// The image's size decides the packets: three bytes go out as one short packet, 0x100000 bytes as
// packets of 4096.
Bytes sentInAWrite(const Bytes& image, size_t index)
{
    AcceptingLink link;
    const auto size = static_cast<uint32_t>(image.size());
    LinkProbe(link.rig.engine).totalBytes() = static_cast<int32_t>(size);
    EXPECT_EQ(LinkProbe(link.rig.engine).writeRegion(subSystemStart, image.data(), size), 0);
    return link.sent.size() > index ? link.sent[index] : Bytes{};
}

Bytes sentInARegionsWrite(size_t index)
{
    return sentInAWrite(pattern(0, subSystemSize), index);
}

Bytes sentInAVersionRead(int region)
{
    AcceptingLink link;
    unsigned char tag[5] = {};
    EXPECT_EQ(link.rig.link().getDeviceVersion(region, tag), 0);
    return link.sent.empty() ? Bytes{} : link.sent.front();
}

// Must stay below the frame constants: objects in one source file are initialized from top to
// bottom, and the table copies those frames.
const RequestCase requestCases[] = {
    {"Identity",
     identityRequest,
     [](DeviceLink&) { return framed(exd_id, static_cast<int>(sizeof(exd_id))); },
     []
     {
         AcceptingLink link;
         EXPECT_EQ(link.rig.link().checkID(), 0);
         return link.sent.empty() ? Bytes{} : link.sent.front();
     },
     {RequestKind::Identity, false, std::nullopt,
      literal("F0 7E 00 06 02 52 6C 00 00 00 01 00 00 00 F7")}},
    {"BeginUpdate",
     beginUpdate,
     [](DeviceLink& link) { return builtUpdateCommand(link, LinkProtocol::beginUpdateCommand); },
     []
     {
         // The first frame after the identification and the version reads.
         for (const auto& frame : framesOfAWholeUpdate())
             if (const auto kind = emulator::requestKindOf(frame, 0x00, 0x6C);
                 kind != RequestKind::Identity && kind != RequestKind::DirectRead)
                 return frame;
         // Reached if the run sent nothing but identity requests and direct reads; the empty frame
         // then fails the comparison.
         return Bytes{};
     },
     {RequestKind::BeginUpdate, false, std::nullopt, accepted}},
    {"EndUpdate",
     endUpdate,
     [](DeviceLink& link) { return builtUpdateCommand(link, LinkProtocol::endUpdateCommand); },
     [] { return framesOfAWholeUpdate().empty() ? Bytes{} : framesOfAWholeUpdate().back(); },
     {RequestKind::EndUpdate, true, std::nullopt, accepted}},
    {"EraseOfARegionsLast4096Bytes",
     eraseLastSubSystemSector,
     [](DeviceLink& link) { return builtErase(link, subSystemLastPacket, packetBytes); },
     [] { return sentInAnErase(0); },
     {RequestKind::Erase, true, std::nullopt, accepted,
      std::pair{subSystemLastPacket, uint32_t{packetBytes}}}},
    {"EraseOfAWholeRegion",
     eraseWholeSubSystem,
     [](DeviceLink& link) { return builtErase(link, subSystemStart, subSystemSize); },
     [] { return sentInAnErase(1); },
     {RequestKind::Erase, true, std::nullopt, accepted, std::pair{subSystemStart, subSystemSize}}},
    {"DirectReadOfTheCpldTag",
     readCpldTag,
     [](DeviceLink& link) { return builtDirectRead(link, 0x3FFFE0); },
     [] { return sentInAVersionRead(RomRegion::Cpld); },
     {RequestKind::DirectRead, false, std::nullopt, tagReply}},
    {"DirectReadOfTheSubSystemTag",
     readSubSystemTag,
     [](DeviceLink& link) { return builtDirectRead(link, 0x13FFE0); },
     [] { return sentInAVersionRead(RomRegion::SubSystem); },
     {RequestKind::DirectRead, false, std::nullopt, tagReply}},
    {"CodePacketOfThreeBytes",
     threeByteCodePacket,
     [](DeviceLink& link) {
         return builtCodePacket(link, subSystemStart, {0x80, 0x01, 0xFF});
     },
     [] {
         return sentInAWrite({0x80, 0x01, 0xFF}, 0);
     },
     {RequestKind::CodePacket, true, eraseWholeSubSystem, accepted, std::nullopt,
      std::pair{subSystemStart, Bytes{0x80, 0x01, 0xFF}}}},
    {"FirstCodePacketOfARegion",
     firstSubSystemPacket,
     [](DeviceLink& link)
     { return builtCodePacket(link, subSystemStart, pattern(0, packetBytes)); },
     [] { return sentInARegionsWrite(0); },
     {RequestKind::CodePacket, true, eraseWholeSubSystem, accepted, std::nullopt,
      std::pair{subSystemStart, pattern(0, packetBytes)}}},
    {"LastCodePacketOfARegion",
     lastSubSystemPacket,
     [](DeviceLink& link)
     {
         // This is packet 255 of 0 to 255, since 0x100000 / 4096 = 256.
         return builtCodePacket(link, subSystemLastPacket,
                                pattern(subSystemLastPacket - subSystemStart, packetBytes));
     },
     [] { return sentInARegionsWrite(subSystemSize / packetBytes - 1); },
     {RequestKind::CodePacket, true, eraseWholeSubSystem, accepted, std::nullopt,
      std::pair{subSystemLastPacket, pattern(subSystemLastPacket - subSystemStart, packetBytes)}}},
};

class RequestFrameTable : public testing::TestWithParam<RequestCase>
{
};

// The device a frame is fed to, with the replies it sends.
struct FedDevice
{
    emulator::EmulatedDevice device;
    std::vector<Bytes> replies;

    explicit FedDevice(const emulator::DeviceSettings& settings = {}) : device(settings)
    {
        // The sink captures this, so a FedDevice must stay in place while its device can still
        // reply.
        device.setReplySink([this](const juce::MidiMessage& reply)
                            { replies.push_back(bytesOf(reply)); });
    }

    void feed(const Bytes& frame) { device.receive(rawMessage(frame)); }
};
} // namespace

// Compares the layout alone, without an exchange, so a failure here points to the builder and not
// to the order of sending.
TEST_P(RequestFrameTable, TheUpdatersBuilderLaysItOut)
{
    LinkRig rig;
    LinkProbe(rig.engine).deviceId() = 0x6C;
    EXPECT_EQ(hex(GetParam().built(rig.link())), hex(GetParam().frame));
}

TEST_P(RequestFrameTable, TheUpdaterSendsIt)
{
    EXPECT_EQ(hex(GetParam().sent()), hex(GetParam().frame));
}

TEST_P(RequestFrameTable, TheEmulatedDeviceTakesItForTheRightRequest)
{
    const auto& c = GetParam();
    EXPECT_EQ(emulator::requestKindOf(c.frame, 0x00, 0x6C), c.device.kind);

    FedDevice fed;
    if (c.device.beginFirst)
        fed.feed(beginUpdate);
    if (c.device.eraseFirst)
        fed.feed(*c.device.eraseFirst);
    // Counts the replies to the preparing frames, so that the check below sees just what the
    // tested frame adds.
    const auto arranged = fed.replies.size();
    // Taken after the preparation: an erase sent beforehand must not count as a change made by the
    // tested frame.
    const auto before = fed.device.flashContents();
    fed.feed(c.frame);

    ASSERT_EQ(fed.replies.size(), arranged + 1);
    EXPECT_EQ(hex(fed.replies.back()), hex(c.device.reply));
    if (c.device.kind == RequestKind::BeginUpdate || c.device.kind == RequestKind::EndUpdate)
    {
        // The end-update case starts with a begin-update, so the flag really has to go from true
        // to false.
        EXPECT_EQ(fed.device.isUpdating(), c.device.kind == RequestKind::BeginUpdate);
    }
    if (const auto& erased = c.device.erased)
    {
        const auto [address, size] = *erased;
        const auto after = fed.device.flashContents();
        // Runs from one byte before the range to one byte after it, so an erase that reaches too
        // far on either side is noticed. The range must therefore not touch either end of the
        // flash.
        for (uint32_t at = address - 1; at <= address + size; ++at)
        {
            const bool inside = at >= address && at < address + size;
            // ASSERT stops at the first wrong byte; EXPECT could report up to a million of them
            // for a whole region.
            ASSERT_EQ(after[at], inside ? 0xFF : before[at]) << "at " << at;
        }
    }
    if (const auto& written = c.device.written)
    {
        const auto size = static_cast<uint32_t>(written->second.size());
        EXPECT_EQ(fed.device.flashBytes(written->first, size), written->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Wire, RequestFrameTable, testing::ValuesIn(requestCases),
                         [](const testing::TestParamInfo<RequestCase>& p)
                         { return std::string(p.param.name); });

namespace
{
struct ReplyCase
{
    const char* name;
    Bytes reply;
    int32_t deviceIdBefore;
    // The status the decoder must leave: 0 for a reply taken, 100 for another device's identity, 1
    // for a bad checksum, otherwise the status byte itself.
    int32_t outcome;
    int32_t deviceIdAfter;
    // The data the decoder leaves in the receive buffer from position 0.
    Bytes data;
    // The same reply as the emulated device sends it.
    std::function<Bytes()> sentByTheDevice;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// The emulated device's reply to `request`, as it is set up and with a fault for the request.
Bytes deviceReplyTo(const Bytes& request, const emulator::DeviceSettings& settings = {},
                    const emulator::ReplyFaults& faults = {}, bool beginFirst = false)
{
    const auto kind = emulator::requestKindOf(request, 0x00, 0x6C);
    FedDevice fed(settings);
    // A fault is set for one kind of request, so a frame the device does not recognize gets none.
    if (kind)
        fed.device.setFaults(*kind, faults);
    if (beginFirst)
        fed.feed(beginUpdate);
    // Drops the reply to the begin-update, so the count below covers the request alone.
    fed.replies.clear();
    fed.feed(request);
    // No reply, or more than one, gives an empty frame and so fails the comparison.
    return fed.replies.size() == 1 ? fed.replies.front() : Bytes{};
}

emulator::DeviceSettings ofFamily(uint8_t family)
{
    emulator::DeviceSettings settings;
    settings.familyByte = family;
    return settings;
}

emulator::DeviceSettings outsideVersionUpMode()
{
    emulator::DeviceSettings settings;
    settings.versionUpMode = false;
    return settings;
}

// The same fault shows differently by request. A direct read's reply comes with a changed
// checksum, 13 in place of 12 in its first byte, while a code packet is answered with status 21
// hex.
emulator::ReplyFaults oneCorruptChecksum()
{
    emulator::ReplyFaults faults;
    faults.corruptChecksums = 1;
    return faults;
}

// In the two-group reply 50 marks the top bits of the first and third byte, so 00 01 7F stands for
// 80 01 FF. The eighth byte C4 starts a second group and travels as 40 44.
const ReplyCase replyCases[] = {
    {"IdentityOfTheSupportedDevice",
     literal("F0 7E 00 06 02 52 6C 00 00 00 01 00 00 00 F7"),
     0,
     0,
     108,
     {},
     [] { return deviceReplyTo(identityRequest); }},
    {"IdentityOfAnotherDevice",
     literal("F0 7E 00 06 02 52 6D 00 00 00 01 00 00 00 F7"),
     0,
     100,
     0,
     {},
     [] { return deviceReplyTo(identityRequest, ofFamily(0x6D)); }},
    {"StatusAccepted", accepted, 108, 0, 108, {}, [] { return deviceReplyTo(beginUpdate); }},
    {"StatusNotInVersionUpMode",
     literal("F0 52 00 6C 00 0B F7"),
     108,
     11,
     108,
     {},
     [] { return deviceReplyTo(beginUpdate, outsideVersionUpMode()); }},
    // The emulated device's own status for a code packet whose checksum does not match.
    {"StatusRefused",
     literal("F0 52 00 6C 00 21 F7"),
     108,
     0x21,
     108,
     {},
     [] { return deviceReplyTo(threeByteCodePacket, {}, oneCorruptChecksum(), true); }},
    {"DirectReadOfATag", tagReply, 108, 0, 108, literal("31 2E 30 30"),
     [] { return deviceReplyTo(readCpldTag); }},
    {"DirectReadOfTwoGroupsWithBitSevenSet",
     literal("F0 52 00 6C 60 04 30 00 00 08 00 50 00 01 7F 31 2E 30 30 40 44 45 33 76 06 03 F7"),
     108, 0, 108, literal("80 01 FF 31 2E 30 30 C4"),
     // The emulated flash holds no such bytes to read: its reply builder makes the reply.
     [] { return emulator::directReadReply(0x6C, literal("80 01 FF 31 2E 30 30 C4")); }},
    {"DirectReadWithABadChecksum",
     literal("F0 52 00 6C 60 04 30 00 00 04 00 00 31 2E 30 30 13 25 03 6B 05 F7"),
     108,
     1,
     108,
     {},
     [] { return deviceReplyTo(readCpldTag, {}, oneCorruptChecksum()); }},
};

class ReplyFrameTable : public testing::TestWithParam<ReplyCase>
{
};
} // namespace

TEST_P(ReplyFrameTable, TheUpdatersDecoderReadsIt)
{
    const auto& c = GetParam();
    LinkRig rig;
    ASSERT_TRUE(rig.openPorts());
    LinkProbe probe(rig.engine);
    probe.deviceId() = c.deviceIdBefore;
    // No case expects -1, so a reply that the decoder ignores can't pass by accident.
    probe.replyStatus() = -1;
    // The buffer and its write position are shared by the tests in this program, so both start
    // from zero here.
    std::fill(std::begin(fs_data), std::end(fs_data), uint8_t{0});
    fs_wp = 0;

    rig.deliver(c.reply);

    EXPECT_EQ(rig.link().replyOutcome(), c.outcome);
    EXPECT_EQ(probe.deviceId().load(), c.deviceIdAfter);
    // A refused reply has no data in the table, so the write position must still be 0. Its
    // unpacked bytes may remain in the buffer and are not compared.
    EXPECT_EQ(fs_wp.load(), static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(hex(Bytes(fs_data, fs_data + c.data.size())), hex(c.data));
}

// Keeps the emulated device to the same literals as the decoder, so the two can't drift together
// unnoticed.
TEST_P(ReplyFrameTable, TheEmulatedDeviceSendsIt)
{
    EXPECT_EQ(hex(GetParam().sentByTheDevice()), hex(GetParam().reply));
}

INSTANTIATE_TEST_SUITE_P(Wire, ReplyFrameTable, testing::ValuesIn(replyCases),
                         [](const testing::TestParamInfo<ReplyCase>& p)
                         { return std::string(p.param.name); });
