// The plan as it is shown: the text the command line prints, the words the web page asks a person
// to agree to, the versions the device holds after it, and how long it is expected to take.

#include "device/DeviceFirmData.h"
#include "firmware/VersionTag.h"
#include "update/PlanText.h"
#include "update/PlanWords.h"
#include "update/UpdateDuration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
TagBytes tag(const std::string& text)
{
    // A plain loop: MinGW's GCC 12 takes std::copy_n with a bounded count for an overflow.
    TagBytes bytes{};
    for (size_t i = 0; i < text.size() && i + 1 < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    return bytes;
}

TagBytes erasedTag()
{
    TagBytes bytes{};
    bytes.fill(0xFF);
    return bytes;
}

// A region the plan saw; `written` bytes when it is rewritten, none when `written` is 0.
struct Seen
{
    int region;
    std::optional<std::string> device; // null: not read
    std::optional<std::string> image;  // null: its image could not be loaded
    uint32_t written;
};

// The image's tag as the image set gives it: an image it could not load has none.
TagBytes imageTag(const std::optional<std::string>& image)
{
    return tag(image ? *image : VersionTag::unavailable);
}

UpdatePlan planOf(const std::vector<Seen>& seen)
{
    UpdatePlan plan;
    for (const auto& entry : seen)
    {
        PlannedRegion planned;
        planned.region = entry.region;
        planned.deviceTagRead = entry.device.has_value();
        if (entry.device)
            planned.deviceTag = *entry.device == "erased" ? erasedTag() : tag(*entry.device);
        planned.imageTag = imageTag(entry.image);
        planned.rewritten = entry.written > 0;
        plan.regions.push_back(planned);
        if (!planned.rewritten)
            continue;
        RomRegionSpan span;
        findRomRegion(entry.region, span);
        plan.steps.push_back({0, span.address, span.size, nullptr, 0, entry.region});
        plan.steps.push_back({1, span.address, span.size, nullptr, entry.written, entry.region});
        plan.totalBytes += static_cast<int32_t>(entry.written);
    }
    return plan;
}

struct PlanCase
{
    const char* name;
    std::vector<Seen> seen;
    const char* text;
};

void PrintTo(const PlanCase& planCase, std::ostream* os)
{
    *os << planCase.name;
}

class PlanTextTest : public testing::TestWithParam<PlanCase>
{
};
} // namespace

TEST_P(PlanTextTest, NamesEachRegionItsVersionsAndWhatIsWritten)
{
    EXPECT_EQ(planText(planOf(GetParam().seen)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTextTest,
    testing::Values(PlanCase{"EveryRegionRewritten",
                             {{RomRegion::SubSystem, "1.00", "1.32", 1048576},
                              {RomRegion::Boot, "1.00", "1.10", 131072},
                              {RomRegion::System, std::nullopt, "2.04", 1048576},
                              {RomRegion::Dsp, "1.00", "1.07", 634880},
                              {RomRegion::Cpld, "1.00", "1.01", 151552}},
                             "Update plan:\n"
                             "  UPDATER  1.00 -> 1.32  write 1048576 bytes\n"
                             "  BOOT     1.00 -> 1.10  write 131072 bytes\n"
                             "  MAIN     (not read) -> 2.04  write 1048576 bytes\n"
                             "  DSP      1.00 -> 1.07  write 634880 bytes\n"
                             "  CPLD     1.00 -> 1.01  write 151552 bytes\n"
                             "Total: 5 regions, 3014656 bytes\n"},
                    PlanCase{"UnchangedRegionsWriteNothing",
                             {{RomRegion::SubSystem, "1.32", "1.32", 0},
                              {RomRegion::Boot, "1.10", "1.10", 0},
                              {RomRegion::System, std::nullopt, "2.04", 1048576},
                              {RomRegion::Dsp, "0.01", "1.07", 634880},
                              {RomRegion::Cpld, "1.01", "1.01", 0}},
                             "Update plan:\n"
                             "  UPDATER  1.32 -> 1.32  unchanged\n"
                             "  BOOT     1.10 -> 1.10  unchanged\n"
                             "  MAIN     (not read) -> 2.04  write 1048576 bytes\n"
                             "  DSP      0.01 -> 1.07  write 634880 bytes\n"
                             "  CPLD     1.01 -> 1.01  unchanged\n"
                             "Total: 2 regions, 1683456 bytes\n"},
                    // System's image missing: nothing is rewritten, the plan has no step.
                    PlanCase{"NothingToWrite",
                             {{RomRegion::SubSystem, "1.32", "1.32", 0},
                              {RomRegion::System, std::nullopt, std::nullopt, 0}},
                             "Update plan:\n"
                             "  UPDATER  1.32 -> 1.32  unchanged\n"
                             "  MAIN     (not read) -> -.--  unchanged\n"
                             "Total: 0 regions, 0 bytes\n"},
                    // A region whose image could not be loaded stays as the device holds it.
                    PlanCase{"AnImageThatCouldNotBeLoaded",
                             {{RomRegion::Dsp, "1.00", std::nullopt, 0},
                              {RomRegion::Cpld, "1.00", "1.01", 151552}},
                             "Update plan:\n"
                             "  DSP      1.00 -> -.--  unchanged\n"
                             "  CPLD     1.00 -> 1.01  write 151552 bytes\n"
                             "Total: 1 regions, 151552 bytes\n"},
                    // An erased tag reads as "-.--"; a byte that is not printable as '?'.
                    PlanCase{"ErasedAndDamagedDeviceTags",
                             {{RomRegion::Boot, "erased", "1.10", 131072},
                              {RomRegion::Cpld,
                               "1.\x01"
                               "1",
                               "1.01", 151552}},
                             "Update plan:\n"
                             "  BOOT     -.-- -> 1.10  write 131072 bytes\n"
                             "  CPLD     1.?1 -> 1.01  write 151552 bytes\n"
                             "Total: 2 regions, 282624 bytes\n"}),
    [](const testing::TestParamInfo<PlanCase>& param) { return param.param.name; });

namespace
{
struct WordsCase
{
    const char* name;
    std::vector<Seen> seen;
    std::vector<std::string> words;
    std::string versionsAfter;
};

void PrintTo(const WordsCase& wordsCase, std::ostream* os)
{
    *os << wordsCase.name;
}

class PlanWordsTest : public testing::TestWithParam<WordsCase>
{
};
} // namespace

TEST_P(PlanWordsTest, SaysWhatEachRegionHoldsAndWillHold)
{
    const auto plan = planOf(GetParam().seen);
    EXPECT_EQ(planInWords(plan), GetParam().words);
    EXPECT_EQ(versionsAfter(plan), GetParam().versionsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanWordsTest,
    testing::Values(WordsCase{"MainIsAlwaysRewritten",
                              {{RomRegion::SubSystem, "1.32", "1.32", 0},
                               {RomRegion::Boot, "1.00", "1.10", 131072},
                               {RomRegion::System, std::nullopt, "2.04", 1048576}},
                              {"UPDATER: 1.32, already up to date",
                               "BOOT: 1.00 now, 1.10 after the update",
                               "MAIN: rewritten by every update, 2.04 after it"},
                              "UPDATER 1.32, BOOT 1.10, MAIN 2.04"},
                    // An image that could not be loaded leaves its region as the device holds it,
                    // even an erased one, whose tag reads as the missing image's does.
                    WordsCase{"ImagesThatCouldNotBeLoaded",
                              {{RomRegion::Cpld, "1.00", std::nullopt, 0},
                               {RomRegion::Dsp, "erased", std::nullopt, 0},
                               {RomRegion::System, std::nullopt, std::nullopt, 0}},
                              {"CPLD: 1.00 now, left as it is: its image could not be loaded",
                               "DSP: -.-- now, left as it is: its image could not be loaded",
                               "MAIN: left as it is: its image could not be loaded"},
                              "CPLD 1.00, DSP -.--"},
                    WordsCase{"ErasedDeviceTag",
                              {{RomRegion::Boot, "erased", "1.10", 131072}},
                              {"BOOT: -.-- now, 1.10 after the update"},
                              "BOOT 1.10"}),
    [](const testing::TestParamInfo<WordsCase>& param) { return param.param.name; });

TEST(ExpectedDuration, CountsEachEraseAndEachPacketOnTheWireAndInTheFlash)
{
    using namespace std::chrono_literals;
    // BOOT: 128 KiB erased (32 sectors of 9.375 ms) and 131072 bytes written in 32 whole packets,
    // each 4700 bytes on the wire at 48000 bytes/s (97.916 ms) and 11.2 ms in the flash.
    const auto plan = planOf({{RomRegion::Boot, "1.00", "1.10", 131072}});
    EXPECT_EQ(expectedDuration(plan), 3791ms);
}

TEST(ExpectedDuration, ALastShortPacketTakesItsOwnLength)
{
    using namespace std::chrono_literals;
    const auto whole = expectedDuration(planOf({{RomRegion::Boot, "1.00", "1.10", 4096}}));
    const auto withShortLast =
        expectedDuration(planOf({{RomRegion::Boot, "1.00", "1.10", 4096 + 7}}));
    // 7 bytes go as 8, framed in 11 + 8 + 5 + 2 bytes: 26 bytes at 48000 bytes/s and one program.
    EXPECT_EQ(withShortLast - whole, 11ms);
}

TEST(ExpectedDuration, APlanWithoutStepsTakesNoTime)
{
    EXPECT_EQ(expectedDuration(planOf({{RomRegion::SubSystem, "1.32", "1.32", 0}})).count(), 0);
}
