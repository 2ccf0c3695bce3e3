/*
 * Checks how a port identifier is parsed into a sequencer address and how a bridged port is traced
 * to its raw MIDI subdevice and given a name. The three functions are tested separately with
 * literal values, so no sound hardware or sequencer is needed.
 */
#include "platform/linux/SequencerPortNaming.h"

#include <gtest/gtest.h>

namespace
{
struct IdentifierCase
{
    // A client number, a dash and a port number. Where parses is false, the two numbers below are
    // not looked at.
    const char* identifier;
    bool parses;
    int client;
    int port;
};

void PrintTo(const IdentifierCase& c, std::ostream* os)
{
    *os << '"' << c.identifier << '"';
}

class SequencerIdentifierTest : public testing::TestWithParam<IdentifierCase>
{
};

TEST_P(SequencerIdentifierTest, ReadsClientAndPortOrRejects)
{
    const auto& c = GetParam();
    const auto address = parseSequencerAddress(c.identifier);
    ASSERT_EQ(address.has_value(), c.parses);
    if (address)
    {
        EXPECT_EQ(address->client, c.client);
        EXPECT_EQ(address->port, c.port);
    }
}

INSTANTIATE_TEST_SUITE_P(
    JuceIdentifiers, SequencerIdentifierTest,
    testing::Values(IdentifierCase{"20-0", true, 20, 0}, IdentifierCase{"128-33", true, 128, 33},
                    IdentifierCase{"14-", false, 0, 0}, IdentifierCase{"-3", false, 0, 0},
                    IdentifierCase{"20", false, 0, 0}, IdentifierCase{"20-0x", false, 0, 0},
                    IdentifierCase{"a-b", false, 0, 0}, IdentifierCase{"20--1", false, 0, 0},
                    IdentifierCase{"", false, 0, 0}));

TEST(BridgedSubdevice, PortNumberSplitsIntoDeviceAndSubdevice)
{
    const auto first = bridgedSubdevice(1, 0);
    EXPECT_EQ(rawMidiDeviceName(first), "hw:1,0,0");
    // 34 is 1 * 32 + 2, which gives device 1 and subdevice 2, both counted from zero.
    const auto secondDeviceThirdSubdevice = bridgedSubdevice(2, 34);
    EXPECT_EQ(rawMidiDeviceName(secondDeviceThirdSubdevice), "hw:2,1,2");
}

struct NameCase
{
    const char* what;
    // Card, device and subdevice, in that order.
    RawMidiSubdevice subdevice;
    // Device name, subdevice name and number of subdevices. A count above 1 adds the subdevice
    // number to the port name.
    RawMidiSubdeviceNames names;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.what;
}

class BridgedPortNameTest : public testing::TestWithParam<NameCase>
{
};

// The subdevice's own name wins, then the device's name, then "MIDI" with the card and device
// numbers.
TEST_P(BridgedPortNameTest, FollowsTheKernelsNamingOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ(bridgedPortName(c.subdevice, c.names), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    KernelBridgeNames, BridgedPortNameTest,
    testing::Values(
        NameCase{
            "USB-MIDI subdevice name", {1, 0, 0}, {"QTR-4", "QTR-4 MIDI 1", 1}, "QTR-4 MIDI 1"},
        NameCase{"device name, one port", {1, 0, 0}, {"Loopbox", "", 1}, "Loopbox"},
        NameCase{"device name, several ports", {1, 0, 3}, {"Portmix", "", 4}, "Portmix-3"},
        NameCase{"nameless, one port", {2, 1, 0}, {"", "", 1}, "MIDI 2-1"},
        NameCase{"nameless, several ports", {2, 1, 1}, {"", "", 2}, "MIDI 2-1-1"}));
} // namespace
