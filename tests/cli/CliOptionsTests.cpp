/*
 * Checks what parseOptions makes of an argument list. A table of bad lists expects no options and
 * an exact reason, and one long list expects every value in its field.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace
{
struct BadArgumentsCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const BadArgumentsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to its base; it gives the table a suite name of its own.
class BadArgumentsTest : public testing::TestWithParam<BadArgumentsCase>
{
};
} // namespace

TEST_P(BadArgumentsTest, AreRefusedWithTheirReason)
{
    const auto parsed = parseOptions(GetParam().arguments);
    EXPECT_FALSE(parsed.options.has_value());
    // The whole text is compared, so a reworded reason has to be changed in the table too.
    EXPECT_EQ(parsed.error, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, BadArgumentsTest,
    testing::Values(
        BadArgumentsCase{"NoCommand", {}, "a command is needed: ports, check or update"},
        BadArgumentsCase{"UnknownCommand", {"flash"}, "unknown command \"flash\""},
        BadArgumentsCase{
            "TwoCommands", {"check", "update"}, "one command only, not also \"update\""},
        BadArgumentsCase{"UnknownOption", {"update", "--force"}, "unknown option --force"},
        BadArgumentsCase{"OptionWithoutItsValue", {"update", "--in"}, "--in needs a value"},
        BadArgumentsCase{"WaitThatIsNoNumber",
                         {"check", "--wait", "soon"},
                         "--wait needs a whole number of seconds, not \"soon\""},
        BadArgumentsCase{"NegativeWait",
                         {"check", "--wait", "-3"},
                         "--wait needs a whole number of seconds, not \"-3\""}),
    [](const testing::TestParamInfo<BadArgumentsCase>& p) { return std::string(p.param.name); });

// Options stand on both sides of the command here, and "2" stays text as a port choice while "15"
// becomes a number.
TEST(CliOptions, TakesEveryOptionInAnyOrder)
{
    const auto parsed = parseOptions({"--json", "update", "--in", "QTR", "--out", "2", "--wait",
                                      "15", "-y", "--log", "/tmp/t.log"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.command, CliOptions::Command::update);
    EXPECT_EQ(o.input, "QTR");
    EXPECT_EQ(o.output, "2");
    EXPECT_EQ(o.waitSeconds, 15);
    EXPECT_TRUE(o.yes);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.logFile, "/tmp/t.log");
}
