/*
 * Checks the image files that ship with the updater, once for each entry of firmwareImages. Each
 * file must match its compiled-in digest, have exactly the size of its ROM region and carry a
 * well-formed version tag at the tag address. If the updater has been built, the copies beside its
 * executable must match the same digests.
 */
#include "FirmwareTestFiles.h"
#include "firmware/MyMacUtility.h"
#include "firmware/VersionTag.h"

#include <gtest/gtest.h>

using namespace testSupport;

namespace
{
class ShippedImageTest : public testing::TestWithParam<FirmwareImage>
{
};

} // namespace

void PrintTo(const FirmwareImage& image, std::ostream* os)
{
    *os << image.name;
}

namespace
{
// GoogleTest wants these names unique and made of letters, digits and underscores, which binds the
// names in the image table.
std::string nameOf(const testing::TestParamInfo<FirmwareImage>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EverySlot, ShippedImageTest, testing::ValuesIn(firmwareImages), nameOf);

TEST_P(ShippedImageTest, FileMatchesTheCompiledDigest)
{
    const auto& image = GetParam();
    const auto bytes = bytesOf(shippedImageFile(image));

    ASSERT_GT(bytes.getSize(), 0u);
    EXPECT_EQ(md5OfWhole(bytes), image.expectedDigest);
    // The same digest goes through the check that takes a directory and a name, so that path has
    // to agree with the direct hash above.
    EXPECT_TRUE(MyMacUtility::checkBinaryMD5(ResourceDirectory(shippedImageDirectory()), image.name,
                                             image.expectedDigest));
}

TEST_P(ShippedImageTest, FileFillsItsRegionWithTheTagAtTheRegionTagAddress)
{
    const auto& image = GetParam();
    RomRegionSpan span;
    ASSERT_TRUE(findRomRegion(image.region, span));
    const auto bytes = bytesOf(shippedImageFile(image));

    // Has to stop the test on a mismatch: the tag pointer below is computed from the region's
    // size, not from the number of bytes read.
    ASSERT_EQ(bytes.getSize(), span.size);
    const auto tagOffset = span.size - VersionTag::distanceFromEnd;
    const juce::String tag(static_cast<const char*>(bytes.getData()) + tagOffset,
                           VersionTag::length);
    // "1.04" passes both checks, "1.0a" fails this one and "10.4" fails the next.
    EXPECT_TRUE(tag.containsOnly("0123456789.")) << tag;
    EXPECT_EQ(tag[1], '.') << tag;
}

// The updater looks for its images in "Resources" beside its executable.
TEST_P(ShippedImageTest, BuiltUpdaterHasTheImageBesideIt)
{
#if JUCE_WINDOWS
    const auto updater = juce::File(QTR_BINARY_DIR).getChildFile("app/qtr4-updater.exe");
#else
    const auto updater = juce::File(QTR_BINARY_DIR).getChildFile("app/qtr4-updater");
#endif
    if (!updater.existsAsFile())
        GTEST_SKIP() << "the updater has not been built";

    const auto& image = GetParam();
    EXPECT_TRUE(MyMacUtility::checkBinaryMD5(ResourceDirectory(updater.getSiblingFile("Resources")),
                                             image.name, image.expectedDigest));
}
} // namespace
