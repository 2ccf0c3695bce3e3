/*
 * Checks how a user's text becomes a port index and how the port lists are printed. Each table row
 * runs through pickPort, and the test compares the index, then wants either an empty problem or a
 * given fragment inside it. The two shared lists hold one and two device ports, which decides
 * whether leaving the choice open succeeds. The last two tests call portListing and namesTheDevice
 * directly.
 */
#include "cli/PortChoice.h"

#include <gtest/gtest.h>

namespace
{
struct PickCase
{
    const char* name;
    std::vector<std::string> ports;
    // Empty when the user named no port; the one port holding the device's name is then expected.
    std::optional<std::string> wanted;
    std::optional<int> expectedIndex;
    const char* problemHolds; // null: no problem
};

// GoogleTest finds this overload by argument type and prints the row's name instead of raw bytes.
void PrintTo(const PickCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortPickTest : public testing::TestWithParam<PickCase>
{
};

const std::vector<std::string> onePair{"Sound Module Port 1", "QTR-4 (emulated)", "Keys Out"};
// "midi" fits indexes 0 and 2, "midi 2" only index 2.
const std::vector<std::string> twoDevices{"QTR-4 MIDI 1", "Other Synth", "qtr-4 midi 2"};
} // namespace

TEST_P(PortPickTest, PicksThePortOrSaysWhyNot)
{
    const auto& c = GetParam();
    const auto pick = pickPort(c.ports, c.wanted, "input");
    EXPECT_EQ(pick.index, c.expectedIndex);
    if (c.problemHolds == nullptr)
        EXPECT_EQ(pick.problem, "");
    else
        EXPECT_NE(pick.problem.find(c.problemHolds), std::string::npos) << pick.problem;
}

// A number wins over a name: "1" is part of the name at index 0, yet index 1 is expected.
INSTANTIATE_TEST_SUITE_P(
    Cli, PortPickTest,
    testing::Values(
        PickCase{"TheOneDevicePortByDefault", onePair, std::nullopt, 1, nullptr},
        PickCase{"NoDevicePort",
                 {"Sound Module Port 1", "Keys Out"},
                 std::nullopt,
                 std::nullopt,
                 "no MIDI input whose name holds \"QTR-4\""},
        PickCase{"NoPortsAtAll", {}, std::nullopt, std::nullopt, "no MIDI input"},
        PickCase{"TwoDevicePortsInAnyCase", twoDevices, std::nullopt, std::nullopt,
                 "2 MIDI inputs whose name holds \"QTR-4\"; choose one with --in"},
        PickCase{"PartOfTheNameInAnyCase", onePair, "MODULE", 0, nullptr},
        PickCase{"PartThatPicksOneOfTwoDevices", twoDevices, "midi 2", 2, nullptr},
        PickCase{"PartMatchingSeveral", twoDevices, "midi", std::nullopt,
                 "2 MIDI inputs whose name holds \"midi\"; choose one with --in"},
        PickCase{"PartMatchingNone", onePair, "drum", std::nullopt,
                 "no MIDI input whose name holds \"drum\""},
        PickCase{"Index", twoDevices, "1", 1, nullptr},
        PickCase{"IndexZero", twoDevices, "0", 0, nullptr},
        PickCase{"IndexPastTheEnd", twoDevices, "3", std::nullopt, "there is no MIDI input 3"},
        PickCase{"NegativeIndex", twoDevices, "-1", std::nullopt, "there is no MIDI input -1"}),
    [](const testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

TEST(PortListing, MarksTheDevicePortsAndNumbersEachList)
{
    // The star takes the place of the first leading space, so the numbers stay aligned.
    EXPECT_EQ(portListing(onePair, {}), "MIDI inputs:\n"
                                        "  0: Sound Module Port 1\n"
                                        "* 1: QTR-4 (emulated)\n"
                                        "  2: Keys Out\n"
                                        "MIDI outputs:\n"
                                        "  (none)\n");
}

// The page starts its lists on the port this rule marks, as the command line picks it.
TEST(DevicePortName, MarksANameHoldingTheDeviceInAnyCase)
{
    // The hyphen counts: "QTR4" is not marked.
    const std::vector<std::pair<std::string, bool>> names{
        {"QTR-4", true},        {"QTR-4 MIDI 1", true}, {"Port 2 (qtr-4)", true},
        {"QTR4 MIDI 1", false}, {"QTR-", false},        {"", false}};
    for (const auto& [name, marked] : names)
        EXPECT_EQ(namesTheDevice(name), marked) << name;
}
