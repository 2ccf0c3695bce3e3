#include "panel/ProgressBarText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace
{
struct WrittenCase
{
    int32_t done;
    int32_t total;
    double fraction;
    const char* shown;
};

std::ostream& operator<<(std::ostream& os, const WrittenCase& c)
{
    return os << c.done << " of " << c.total << " bytes";
}

// Every front fills its bar, and the command line counts its tenths, from the same fraction.
class WrittenFractionTest : public testing::TestWithParam<WrittenCase>
{
};

TEST_P(WrittenFractionTest, FillsTheBarAsEveryFrontShowsIt)
{
    const auto& c = GetParam();
    const double fraction = ProgressBarText::writtenFraction(c.done, c.total);

    EXPECT_DOUBLE_EQ(fraction, c.fraction);
    EXPECT_EQ(ProgressBarText::percentage(fraction), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Updates, WrittenFractionTest,
                         testing::Values(
                             // Nothing to write at all: the one empty packet completes the update.
                             WrittenCase{0, 0, 1.0, "100%"}, WrittenCase{0, 4096, 0.0, "0%"},
                             WrittenCase{2048, 4096, 0.5, "50%"},
                             WrittenCase{1, 3, 1.0 / 3.0, "33%"},
                             WrittenCase{4096, 4096, 1.0, "100%"}));
} // namespace
