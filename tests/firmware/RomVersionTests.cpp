/*
 * Checks how the panel's probe reports the four-character version tag of a firmware image, for
 * known and unknown region codes and for images that are absent or too short. Each test calls
 * makePanel() first, or right after copying the shipped images, because putImage() and versionOf()
 * both work through probe(). versionOf() then returns the whole five-byte buffer, so a test sees
 * the terminator and any byte left unwritten.
 */
#include "FirmwareTestFiles.h"
#include "support/PanelFixture.h"

#include <cstring>

using namespace testSupport;

namespace
{
using Tag = std::array<unsigned char, 5>;

// The array reference admits only four characters plus the terminator, which is copied and
// compared too.
Tag tagOf(const char (&text)[5])
{
    Tag tag{};
    std::memcpy(tag.data(), text, tag.size());
    return tag;
}

// An image of `size` bytes whose tag (if it has room for one) is `tag`.
juce::MemoryBlock imageWithTag(size_t size, const char* tag)
{
    juce::MemoryBlock block(size);
    if (size > 0) // JUCE would hand memset a null pointer for an empty block
        block.fillWith(0xA5);
    // The tag starts 32 bytes before the end: offset 32 in a 64-byte image, offset 0 in a 32-byte
    // one. Anything shorter stays pure filler.
    if (size >= 32)
        block.copyFrom(tag, static_cast<int>(size - 32), 4);
    return block;
}

class RomVersionTest : public PanelFixture
{
protected:
    Tag versionOf(int region, int expectedResult = 0)
    {
        Tag tag;
        // The filler shows which bytes the call wrote: a missing terminator would leave 0xEE in
        // the fifth byte.
        tag.fill(0xEE);
        EXPECT_EQ(probe().imageVersion(region, tag.data()), expectedResult) << region;
        return tag;
    }

    void putImage(size_t slot, juce::MemoryBlock block, uint8_t loaded = 1)
    {
        probe().images()[slot] = std::move(block);
        probe().imageLoaded()[slot] = loaded;
    }
};

class NotARegionTest : public RomVersionTest, public testing::WithParamInterface<int>
{
};

// 0x100 | 1 is 257, so a lookup that kept only the low byte would take it for 1.
INSTANTIATE_TEST_SUITE_P(Codes, NotARegionTest, testing::Values(8, 0, 64, 3, -1, 0x100 | 1));

TEST_P(NotARegionTest, ReturnsMinusOneAndLeavesTheBufferAlone)
{
    copyShippedImages(resourceDirectory.path());
    makePanel();

    Tag untouched;
    untouched.fill(0xEE);
    EXPECT_EQ(versionOf(GetParam(), -1), untouched);
}

TEST_F(RomVersionTest, EachRegionCodeReadsItsOwnSlot)
{
    makePanel();
    const char* tags[] = {"B.01", "S.02", "U.03", "D.04", "C.05"};
    for (size_t slot = 0; slot < 5; ++slot)
        putImage(slot, imageWithTag(64, tags[slot]));

    EXPECT_EQ(versionOf(RomRegion::Boot), tagOf("B.01"));
    EXPECT_EQ(versionOf(RomRegion::System), tagOf("S.02"));
    EXPECT_EQ(versionOf(RomRegion::SubSystem), tagOf("U.03"));
    EXPECT_EQ(versionOf(RomRegion::Dsp), tagOf("D.04"));
    EXPECT_EQ(versionOf(RomRegion::Cpld), tagOf("C.05"));
}

TEST_F(RomVersionTest, LoadedBootImageHasItsTagAt0x1FFE0)
{
    copyShippedImages(resourceDirectory.path());
    auto& panel = makePanel();
    const auto& boot = panel.getImage(0);
    ASSERT_EQ(boot.getSize(), 0x20000u);

    // Only four bytes are copied below, so the zero initialisation supplies the terminator. The
    // offset is 0x20000 - 32 = 0x1FFE0.
    Tag expected{};
    boot.copyTo(expected.data(), 0x1FFE0, 4);
    EXPECT_EQ(versionOf(RomRegion::Boot), expected);
}

TEST_F(RomVersionTest, UnusableImageReadsAsPlaceholder)
{
    makePanel();
    // Bytes left in a slot whose flag is down must not count as an image.
    putImage(3, imageWithTag(64, "9.99"), 0);

    for (const auto& entry : firmwareImages)
        EXPECT_EQ(versionOf(entry.region), tagOf("-.--")) << entry.name;
}

TEST_F(RomVersionTest, TagBeginningWithFFIsReturnedUnchanged)
{
    makePanel();
    putImage(3, imageWithTag(64, "\xFF\x31\x2E\x30"));

    EXPECT_EQ(versionOf(RomRegion::Dsp), tagOf("\xFF\x31\x2E\x30"));
}

struct ShortImageCase
{
    size_t size;
    Tag expected;
};

class ShortImageTest : public RomVersionTest, public testing::WithParamInterface<ShortImageCase>
{
};

INSTANTIATE_TEST_SUITE_P(Sizes, ShortImageTest,
                         testing::Values(ShortImageCase{0, tagOf("-.--")},
                                         ShortImageCase{31, tagOf("-.--")},
                                         ShortImageCase{32, tagOf("7.77")}));

TEST_P(ShortImageTest, NeverReadsOutsideTheImage)
{
    makePanel();
    putImage(0, imageWithTag(GetParam().size, "7.77"));

    EXPECT_EQ(versionOf(RomRegion::Boot), GetParam().expected);
}
} // namespace
