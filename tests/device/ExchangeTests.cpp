/*
 * Runs whole exchanges of the device link on one thread against scripted answers, with time
 * counted in sleeps instead of real waiting. Sending a frame calls respond, which records it,
 * takes the script entry at the same position and files the reply under the sleep it is due in.
 * The link's own wait then calls beforeSleep, which delivers what is due or raises the stop. The
 * sleep counter and the list of frames tie these steps together, so the script has to be in place
 * before the call under test. The tests then compare the frames, results and notices, and in many
 * cases the sleeps used.
 */
#include "DeviceReplies.h"
#include "device/DeviceFirmData.h"
#include "device/LinkBuffers.h"
#include "device/SysExCodecs.h"
#include "support/LinkRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

using namespace testSupport;

namespace
{
using Box = ShownNotice;

const std::string identityRequest = "F0 7E 00 06 01 F7";
// The 6C is device ID 108, which the tests store in the link before a read.
const std::string cpldTagRequest = "F0 52 00 6C 60 30 60 7F 7F 01 00 04 00 00 00 F7";
// Sleeps in a silent wait for an identity, version or erase reply; code packets have a shorter
// limit, given further down.
constexpr long long pollLimit = 30000;

// What the device does with one request.
struct Answer
{
    Bytes reply;          // empty: it stays silent
    long long atPoll = 0; // 0: at once; otherwise during that sleep of the wait
    bool stopDuringWait = false;
};

Answer silent()
{
    return {};
}
Answer answer(Bytes reply)
{
    return {std::move(reply)};
}
Answer answerDuringPoll(Bytes reply, long long poll)
{
    return {std::move(reply), poll};
}
Answer silentUntilStopped()
{
    return {{}, 0, true};
}

std::vector<Answer> times(int count, const Answer& each)
{
    return std::vector<Answer>(static_cast<size_t>(count), each);
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's.
std::vector<Answer> then(std::vector<Answer> first, const std::vector<Answer>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Sleeps a wait with this answer takes: silent waits run to the limit, an answer at once is
// seen before the first sleep or, when still in flight, after it.
std::pair<long long, long long> sleepsFor(const Answer& a)
{
    // The stop is raised in the first sleep after the send, so the wait ends after that one.
    if (a.stopDuringWait)
        return {1, 1};
    // A reply due in sleep 30000 costs as much as silence, because the wait is already used up
    // when it arrives. One due in sleep 29999 falls through to the next case and costs 29999.
    if (a.reply.empty() || a.atPoll >= pollLimit)
        return {pollLimit, pollLimit};
    if (a.atPoll > 0)
        return {a.atPoll, a.atPoll};
    return {0, 1};
}

// Offset 19 is the fourth of the five checksum bytes, 6B in the good reply. The data bytes still
// spell "1.00", so the checksum alone makes this reply fail.
const Bytes badChecksumReply = withByte(versionTagReply, 19, 0x6C);
const Bytes status255Reply = statusReply(0x6C, 0xFF);
} // namespace

// The link's exchanges on the test's thread: each frame sent is answered as scripted, a reply
// reaching the decoder during the sleep it is due in (the first after the send when it comes at
// once).
class ExchangeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        rig.respond = [this](const juce::MidiMessage& m) { respond(m); };
        // A fatal failure here keeps the test body from running, so no test goes on without open
        // ports.
        ASSERT_TRUE(rig.openPorts());
        // These buffers live outside the fixture and would carry bytes from one test into the
        // next.
        std::fill(std::begin(fs_data), std::end(fs_data), uint8_t{0});
        fs_wp = 0;
        sleeper.beforeEachSleep = [this](long long sleepNumber) { beforeSleep(sleepNumber); };
    }

    void respond(const juce::MidiMessage& request)
    {
        // Runs before the frame is recorded or a reply is filed, so a test sees the link's state
        // as it is at the moment of sending.
        if (whileSending)
            whileSending();
        frames.push_back(hex(bytesOf(request)));
        // The frame just recorded gives the script position: the first frame takes entry 0. Frames
        // past the end of the script get silence.
        const size_t attempt = frames.size() - 1;
        const Answer a = attempt < script.size() ? script[attempt] : silent();
        // The counter runs on over all attempts, so due times are absolute. After one silent wait
        // it stands at 30000, and an answer at once is then due in sleep 30001.
        const long long sentAt = sleeper.sleeps.load();
        if (a.stopDuringWait)
            stopAtSleep = sentAt + 1;
        if (!a.reply.empty())
            repliesDue.emplace(sentAt + std::max(a.atPoll, 1LL), a.reply);
    }

    void beforeSleep(long long sleepNumber)
    {
        // Several replies may share one sleep, and equal keys in a multimap keep their order of
        // insertion. Erasing them afterwards keeps a reply from staying behind once delivered.
        const auto [first, last] = repliesDue.equal_range(sleepNumber);
        for (auto due = first; due != last; ++due)
            rig.deliver(due->second);
        repliesDue.erase(first, last);
        // Checked after the deliveries, so a reply due in the same sleep reaches the decoder
        // before the stop is raised.
        if (stopAtSleep == sleepNumber)
            raiseStop();
    }

    void raiseStop() { rig.stopRaised = true; }

    // Adds up the bounds of each attempt. Six silent attempts and one answered at once give 180000
    // to 180001 sleeps.
    void expectSleepsFor(const std::vector<Answer>& used)
    {
        long long least = 0;
        long long most = 0;
        for (const auto& a : used)
        {
            least += sleepsFor(a).first;
            most += sleepsFor(a).second;
        }
        EXPECT_GE(sleeper.sleeps.load(), least);
        EXPECT_LE(sleeper.sleeps.load(), most);
    }

    LinkProbe probe() { return LinkProbe(rig.engine); }
    DeviceLink& link() { return rig.link(); }
    const std::vector<ShownNotice>& shown() const { return rig.notices; }

    LinkRig rig;
    // Refers into rig, so it must stay declared after it: members are initialised in the order of
    // declaration.
    CountingSleeper& sleeper = rig.sleeper;
    std::vector<Answer> script;
    // Also serves as the attempt counter, so clearing it starts the script again from its first
    // entry.
    std::vector<std::string> frames;
    std::multimap<long long, Bytes> repliesDue;
    // No sleep has the number -1, so the stop is not raised until an answer asks for it.
    long long stopAtSleep = -1;
    std::function<void()> whileSending;
};

struct IdentificationCase
{
    const char* name;
    Answer deviceAnswer;
    int expectedResult;
    std::vector<Box> expectedBoxes;
    // Checked on failures too, because a reply that comes too late can still set the ID.
    int expectedDeviceId;
};

void PrintTo(const IdentificationCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdentificationTest : public ExchangeTest,
                           public testing::WithParamInterface<IdentificationCase>
{
};

TEST_P(IdentificationTest, MakesOneRequestAndReportsItsOutcome)
{
    const auto& c = GetParam();
    script = {c.deviceAnswer};
    int result = 99;

    result = link().checkID();

    EXPECT_EQ(frames, std::vector<std::string>{identityRequest});
    EXPECT_EQ(result, c.expectedResult);
    // Expected in successful rows as well, unlike a version read, which leaves 0 here when it
    // succeeds.
    EXPECT_EQ(probe().lastResult(), -1);
    EXPECT_EQ(shown(), c.expectedBoxes);
    EXPECT_EQ(probe().deviceId().load(), c.expectedDeviceId);
    expectSleepsFor(script);
}

// The two rows around the limit differ by one sleep. A reply in sleep 30000 is still decoded and
// sets the ID to 108, but the call has timed out and returns -1; in sleep 29999 it returns 0. A
// stop also returns 0, with the ID still 0, so a result of 0 alone does not prove that a device
// was identified.
INSTANTIATE_TEST_SUITE_P(
    Exchange, IdentificationTest,
    testing::Values(
        IdentificationCase{"SupportedDevice", answer(identityReplyOfFamily(0x6C)), 0, {}, 108},
        IdentificationCase{"AnotherDevice",
                           answer(identityReplyOfFamily(0x6D)),
                           -1,
                           {errorNotice("Illegal device connected.")},
                           0},
        IdentificationCase{"AStatusReplyInstead",
                           answer(statusReply(0x00, 0x0B)),
                           -1,
                           {errorNotice("Illegal device connected.")},
                           0},
        IdentificationCase{"Silence", silent(), -1, {errorNotice("Time out error(1)")}, 0},
        IdentificationCase{"ReplyDuringTheLastPollIsTooLate",
                           answerDuringPoll(identityReplyOfFamily(0x6C), pollLimit),
                           -1,
                           {errorNotice("Time out error(1)")},
                           108},
        IdentificationCase{"ReplyDuringThePollBeforeTheLastIsSeen",
                           answerDuringPoll(identityReplyOfFamily(0x6C), pollLimit - 1),
                           0,
                           {},
                           108},
        IdentificationCase{"StopRaisedDuringTheWait", silentUntilStopped(), 0, {}, 0}),
    [](const testing::TestParamInfo<IdentificationCase>& p) { return std::string(p.param.name); });

// A closing front sends nothing more to the device, not even the identity request.
TEST_F(ExchangeTest, IdentificationSendsNothingOnceTheStopIsRaised)
{
    // Raised before the call, so the link has to look at the stop ahead of sending and not only
    // while it waits.
    raiseStop();
    script = {silent()};
    int result = 99;

    result = link().checkID();

    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sleeper.sleeps.load(), 0);
    EXPECT_TRUE(shown().empty());
}

struct VersionReadCase
{
    const char* name;
    std::vector<Answer> answers;
    int expectedResult;
    // Kept apart from the return value because the two can differ: seven bad checksums return -1
    // but leave 100 here.
    int expectedLastResult;
    std::vector<Box> expectedBoxes;
    const char* expectedTag; // null: the tag is left as it was
};

void PrintTo(const VersionReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionReadTest : public ExchangeTest, public testing::WithParamInterface<VersionReadCase>
{
protected:
    void SetUp() override
    {
        // Must come first, since the base version zeroes the buffer and the position that are
        // filled below.
        ExchangeTest::SetUp();
        probe().deviceId() = 108;
        // Left over from an earlier read; a read cut short hands these over.
        std::memcpy(fs_data, "9.99", 4);
        // A non-zero position together with old bytes lets the rows ending in "1.00" show that
        // neither gets into a good read.
        fs_wp = 9;
    }
};

TEST_P(VersionReadTest, RetriesUpToSevenTimesAndReportsTheLastFailure)
{
    const auto& c = GetParam();
    script = c.answers;
    // The tag needs four characters and a terminator. The sixth byte is a guard that must still be
    // AA afterwards, which shows that nothing is written past the terminator.
    unsigned char tag[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    int result = 99;

    result = link().getDeviceVersion(RomRegion::Cpld, tag);

    // The number of answers is also the number of attempts demanded: a row with two answers fails
    // if the link sends once or three times.
    EXPECT_EQ(frames, std::vector<std::string>(c.answers.size(), cpldTagRequest));
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(probe().lastResult(), c.expectedLastResult);
    EXPECT_EQ(shown(), c.expectedBoxes);
    // For "1.00" this expects 31 2E 30 30 00 AA.
    if (c.expectedTag != nullptr)
        EXPECT_EQ(hex(Bytes(tag, tag + 6)),
                  hex(concat({Bytes(c.expectedTag, c.expectedTag + 4), {0x00, 0xAA}})));
    else
        EXPECT_EQ(hex(Bytes(tag, tag + 6)), hex(repeated(0xAA, 6)));
    expectSleepsFor(script);
}

// The last attempt decides what is reported. Three time-outs followed by four bad checksums leave
// 100 and the transfer error, while the reverse order leaves -1 and the time-out box. A stop in
// the first wait returns 0 and hands over the old "9.99", so a result of 0 is no proof of a fresh
// tag. A stop in the seventh wait returns -1 and leaves the tag alone.
INSTANTIATE_TEST_SUITE_P(
    Exchange, VersionReadTest,
    testing::Values(
        VersionReadCase{"ValidReplyAtOnce", {answer(versionTagReply)}, 0, 0, {}, "1.00"},
        VersionReadCase{"SixSilentAttemptsThenAValidReply",
                        then(times(6, silent()), {answer(versionTagReply)}),
                        0,
                        0,
                        {},
                        "1.00"},
        VersionReadCase{"SevenSilentAttempts",
                        times(7, silent()),
                        -1,
                        -1,
                        {errorNotice("Time out error(3)")},
                        nullptr},
        VersionReadCase{"SevenBadChecksums",
                        times(7, answer(badChecksumReply)),
                        -1,
                        100,
                        {errorNotice("Transfer error occurred.")},
                        nullptr},
        VersionReadCase{"ThreeTimeOutsThenFourBadChecksums",
                        then(times(3, silent()), times(4, answer(badChecksumReply))),
                        -1,
                        100,
                        {errorNotice("Transfer error occurred.")},
                        nullptr},
        VersionReadCase{"FourBadChecksumsThenThreeTimeOuts",
                        then(times(4, answer(badChecksumReply)), times(3, silent())),
                        -1,
                        -1,
                        {errorNotice("Time out error(3)")},
                        nullptr},
        VersionReadCase{"SevenStatusReplies255",
                        times(7, answer(status255Reply)),
                        -1,
                        1,
                        {errorNotice("Transfer error occurred.")},
                        nullptr},
        VersionReadCase{"ReplyDuringTheLastPollCountsAsATimeOut",
                        {answerDuringPoll(versionTagReply, pollLimit), answer(versionTagReply)},
                        0,
                        0,
                        {},
                        "1.00"},
        VersionReadCase{"StopRaisedDuringTheFirstWait", {silentUntilStopped()}, 0, 100, {}, "9.99"},
        // A closing window shows no box: the read still fails, silently.
        VersionReadCase{"StopRaisedDuringTheSeventhWait",
                        then(times(6, silent()), {silentUntilStopped()}),
                        -1,
                        100,
                        {},
                        nullptr}),
    [](const testing::TestParamInfo<VersionReadCase>& p) { return std::string(p.param.name); });

TEST_F(ExchangeTest, VersionReadSendsNothingWhenTheStopIsAlreadyRaised)
{
    probe().deviceId() = 108;
    // Old bytes that the call is expected to hand over as the tag, since no reply can replace
    // them.
    std::memcpy(fs_data, "2.34", 4);
    fs_wp = 6;
    raiseStop();
    unsigned char tag[5] = {};
    int result = 99;

    result = link().getDeviceVersion(RomRegion::Cpld, tag);

    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(hex(Bytes(tag, tag + 5)), "32 2E 33 34 00");
    // The position is reset even though nothing was sent.
    EXPECT_EQ(fs_wp.load(), 0);
    EXPECT_TRUE(shown().empty());
}

TEST_F(ExchangeTest, VersionReadAsksForTheTagOfEachRegion)
{
    probe().deviceId() = 108;
    // The middle part of the request expected for each region; the bytes around it are the same
    // for all five.
    const std::pair<int, const char*> regions[] = {{RomRegion::Boot, "60 7F 07 00 00"},
                                                   {RomRegion::System, "60 7F 0F 01 00"},
                                                   {RomRegion::SubSystem, "60 7F 4F 00 00"},
                                                   {RomRegion::Dsp, "60 5F 36 01 00"},
                                                   {RomRegion::Cpld, "60 7F 7F 01 00"}};
    for (const auto& [regionCode, address] : regions)
    {
        const int region = regionCode;
        // Without this the second region would look for script entry 1, find none and meet
        // silence.
        frames.clear();
        // The reply gets its count and checksum from the helper, so the link accepts it as a valid
        // "3.10".
        script = {answer(directReadReply({0x33, 0x2E, 0x31, 0x30}))};
        unsigned char tag[5] = {};
        int result = 99;

        result = link().getDeviceVersion(region, tag);

        EXPECT_EQ(frames, std::vector<std::string>{"F0 52 00 6C 60 30 " + std::string(address) +
                                                   " 04 00 00 00 F7"})
            << region;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(hex(Bytes(tag, tag + 5)), "33 2E 31 30 00") << region;
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(ExchangeTest, VersionReadRefusesWhatIsNotARegionCode)
{
    // The sum of two valid codes is among these, so codes cannot be combined like flags.
    for (const int code : {8, RomRegion::Boot + RomRegion::System, 0, -1, 64})
    {
        // Set again for each code because every refused call is expected to bring it back to 0.
        fs_wp = 5;
        unsigned char tag[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};

        EXPECT_EQ(link().getDeviceVersion(code, tag), -1) << code;
        // A refusal leaves the tag untouched and returns -1, whereas a stop raised beforehand
        // fills the tag and returns 0.
        EXPECT_EQ(hex(Bytes(tag, tag + 5)), hex(repeated(0xAA, 5))) << code;
        EXPECT_EQ(fs_wp.load(), 0) << code;
    }
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(shown().empty());
}

TEST_F(ExchangeTest, SendAndWaitClearsTheLinkStateBeforeSending)
{
    // Both start with values other than -1, so the -1 seen during the send can only come from the
    // link clearing them. Clearing after the send could wipe out the status of a reply that had
    // already arrived.
    probe().lastResult() = 7;
    probe().replyStatus() = 0;
    // The 99 would remain if the hook never ran, and the checks below would then fail.
    int32_t statusWhileSending = 99;
    int32_t resultWhileSending = 99;
    script = {silent()};
    whileSending = [&]
    {
        statusWhileSending = probe().replyStatus().load();
        resultWhileSending = probe().lastResult();
    };
    bool answered = true;

    // The two bytes go out framed by F0 and F7. The last argument limits the wait, so silence
    // takes exactly three sleeps.
    answered = link().sendAndWaitReply("\x01\x02", 2, 3);

    EXPECT_FALSE(answered);
    EXPECT_EQ(frames, std::vector<std::string>{"F0 01 02 F7"});
    EXPECT_EQ(statusWhileSending, -1);
    EXPECT_EQ(resultWhileSending, -1);
    EXPECT_EQ(sleeper.sleeps.load(), 3);
}

// A reply decoded during a wait's last sleep: a code packet's acceptance is read before its
// time-out, so the packet is not sent again; every other request counts it as a time-out.
enum class RequestUnderTest
{
    eraseOf4096Bytes,
    // Two packets: 4096 bytes, then the remaining 904.
    codePacketsOf5000Bytes
};

struct LastPollCase
{
    const char* name;
    RequestUnderTest request;
    std::vector<Answer> answers;
    // Counts from 0; {0, 0, 1} would mean that the first packet was sent twice and the second
    // once.
    std::vector<int> framesByChunk; // which packet (or erase pass) each frame sent carries
    int expectedResult;
    std::vector<Box> expectedBoxes;
};

void PrintTo(const LastPollCase& c, std::ostream* os)
{
    *os << c.name;
}

class LastPollReplyTest : public ExchangeTest, public testing::WithParamInterface<LastPollCase>
{
protected:
    static constexpr uint32_t packetBytes = 4096;

    // The address field of a code packet or an erase, as a frame's hex dump spells it.
    static std::string addressField(const std::string& frame) { return frame.substr(15, 14); }
    // Encodes the number with Convert32to7 and dumps it as hex, so it can be compared as text with
    // the field cut out of a frame.
    static std::string fiveByteForm(uint32_t value)
    {
        Bytes form(5);
        Convert32to7(value, form.data());
        return hex(form);
    }
};

TEST_P(LastPollReplyTest, DecidesBetweenAcceptanceAndTimeOutByTheRequestKind)
{
    const auto& c = GetParam();
    const uint32_t address = DeviceFirmData::getDspRomDataAddress();
    std::vector<unsigned char> data(5000, 0x5A);
    probe().deviceId() = 108;
    probe().totalBytes() = static_cast<int32_t>(data.size());
    script = c.answers;
    int result = 99;

    // The erase covers exactly one block of 4096 bytes, so its repeated frames all carry the same
    // address.
    result = c.request == RequestUnderTest::eraseOf4096Bytes
                 ? probe().eraseRegion(address, packetBytes)
                 : probe().writeRegion(address, data.data(), 5000);

    // Chunk 1 stands for the start address plus 4096. Comparing addresses tells a repeated packet
    // from the next one, which a plain count of frames could not.
    std::vector<std::string> expectedAddresses;
    for (const int chunk : c.framesByChunk)
        expectedAddresses.push_back(
            fiveByteForm(address + static_cast<uint32_t>(chunk) * packetBytes));
    // A byte takes three characters in the dump, so position 15 is the sixth byte, and five bytes
    // with the spaces between them take 14 characters.
    std::vector<std::string> sentAddresses;
    for (const auto& frame : frames)
        sentAddresses.push_back(addressField(frame));
    EXPECT_EQ(sentAddresses, expectedAddresses);
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(shown(), c.expectedBoxes);
}

namespace
{
const Bytes acceptedReply = statusReply(0x6C, 0x00);
// The final sleep of a code packet's wait. A reply due in it is decoded just as the wait runs out.
constexpr long long lastCodePacketPoll = 1000;
} // namespace

// With the acceptance in sleep 1000, packet 0 goes out once and packet 1 follows, even when that
// was the seventh and last attempt. A refusal in the same sleep does not count as an answer, so
// the packet is tried seven times and ends in time-out box 4. An erase accepted in its last sleep
// is sent again, and seven such replies end in box 3.
INSTANTIATE_TEST_SUITE_P(
    Exchange, LastPollReplyTest,
    testing::Values(
        LastPollCase{"CodePacketAcceptedDuringTheLastPollIsNotSentAgain",
                     RequestUnderTest::codePacketsOf5000Bytes,
                     {answerDuringPoll(acceptedReply, lastCodePacketPoll), answer(acceptedReply)},
                     {0, 1},
                     0,
                     {}},
        LastPollCase{"CodePacketAcceptedDuringTheLastPollOfItsSeventhAttemptShowsNoBox",
                     RequestUnderTest::codePacketsOf5000Bytes,
                     then(times(6, silent()), {answerDuringPoll(acceptedReply, lastCodePacketPoll),
                                               answer(acceptedReply)}),
                     {0, 0, 0, 0, 0, 0, 0, 1},
                     0,
                     {}},
        LastPollCase{"CodePacketRefusedDuringTheLastPollIsATimeOut",
                     RequestUnderTest::codePacketsOf5000Bytes,
                     times(7, answerDuringPoll(status255Reply, lastCodePacketPoll)),
                     {0, 0, 0, 0, 0, 0, 0},
                     -1,
                     {errorNotice("Time out error(4)")}},
        LastPollCase{"EraseAcceptedDuringTheLastPollIsSentAgain",
                     RequestUnderTest::eraseOf4096Bytes,
                     {answerDuringPoll(acceptedReply, pollLimit), answer(acceptedReply)},
                     {0, 0},
                     0,
                     {}},
        LastPollCase{"EraseAcceptedOnlyDuringLastPollsTimesOut",
                     RequestUnderTest::eraseOf4096Bytes,
                     times(7, answerDuringPoll(acceptedReply, pollLimit)),
                     {0, 0, 0, 0, 0, 0, 0},
                     -1,
                     {errorNotice("Time out error(3)")}}),
    [](const testing::TestParamInfo<LastPollCase>& p) { return std::string(p.param.name); });
