/*
 * Tests the two steps by which MyMacUtility accepts a resource file: checkBinaryMD5() compares its
 * MD5 with an expected digest, and loadBinaryData() reads the file whole only after that
 * comparison succeeded. The fixture writes small files into a temporary directory and reaches them
 * through ScriptedResources, which can redirect lookups, fail whole reads and count them. Expected
 * digests come mostly from md5OfWhole(), which hashes a buffer in one call. Across the failure
 * cases the caller's block must stay as it was.
 */
#include "FirmwareTestFiles.h"
#include "firmware/MyMacUtility.h"
#include "support/TempResourceDirectory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testSupport;

namespace
{
// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique within a suite, which is why the case names are written without spaces.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& testCase)
{
    return testCase.param.name;
}

juce::MemoryBlock pseudoRandomBytes(size_t size)
{
    juce::MemoryBlock bytes(size);
    // A fixed seed gives the same bytes on every run, so a digest that suits the uppercase test
    // keeps suiting it.
    juce::Random random(0x51A4);
    random.fillBitsRandomly(bytes.getData(), size);
    return bytes;
}

class ResourceFilesTest : public testing::Test
{
protected:
    juce::File writeImage(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        // Not replaceWithData: it deletes the file instead of writing an empty one.
        auto file = directory.path().getChildFile(name + ".BIN");
        // appendData() adds to what is there, so an old file has to go first. create() then makes
        // sure that a file exists even when there are no bytes to append.
        file.deleteFile();
        EXPECT_TRUE(file.create().wasOk());
        EXPECT_TRUE(file.appendData(bytes.getData(), bytes.getSize()));
        return file;
    }

    TempResourceDirectory directory;
    // Declared after directory, whose path it needs when it is constructed.
    ScriptedResources resources{directory.path()};
};

// --- digest check ---------------------------------------------------------------------------

struct DigestCase
{
    const char* name;
    // In bytes. The largest case, 0x180123, is three pieces of 0x80000 and a remainder of 0x123.
    size_t size;
};

void PrintTo(const DigestCase& c, std::ostream* os)
{
    *os << c.name;
}

class DigestOfSizeTest : public ResourceFilesTest, public testing::WithParamInterface<DigestCase>
{
};

// Sizes around the 0x80000-byte piece: one piece exactly, one piece and one byte, several.
INSTANTIATE_TEST_SUITE_P(PieceBoundaries, DigestOfSizeTest,
                         testing::Values(DigestCase{"OneByte", 1},
                                         DigestCase{"JustUnderOnePiece", 0x7FFFF},
                                         DigestCase{"ExactlyOnePiece", 0x80000},
                                         DigestCase{"OnePieceAndOneByte", 0x80001},
                                         DigestCase{"ThreePiecesAndABit", 0x180123}),
                         caseName<DigestCase>);

TEST_P(DigestOfSizeTest, EqualsTheDigestOfTheWholeFileInLowercaseOnly)
{
    const auto bytes = pseudoRandomBytes(GetParam().size);
    writeImage("IMAGE", bytes);
    const auto whole = md5OfWhole(bytes);
    // A digest made up of digits alone would equal its own uppercase form, and the last
    // expectation below would then fail for a reason that has nothing to do with the comparison.
    ASSERT_NE(whole, whole.toUpperCase()) << "needs a digest with letters in it";

    EXPECT_TRUE(MyMacUtility::checkBinaryMD5(resources, "IMAGE", whole));
    EXPECT_FALSE(MyMacUtility::checkBinaryMD5(resources, "IMAGE", whole.toUpperCase()));
}

// A published test vector written out as text, so this result does not depend on md5OfWhole().
TEST_F(ResourceFilesTest, DigestIsMd5)
{
    juce::MemoryBlock abc("abc", 3);
    writeImage("ABC", abc);

    EXPECT_TRUE(MyMacUtility::checkBinaryMD5(resources, "ABC", "900150983cd24fb0d6963f7d28e17f72"));
}

TEST_F(ResourceFilesTest, MissingFileNeverMatches)
{
    // The digest of no bytes is the telling one here: code that treated a missing file as empty
    // would match it.
    EXPECT_FALSE(MyMacUtility::checkBinaryMD5(resources, "ABSENT", md5OfWhole("", 0)));
}

TEST_F(ResourceFilesTest, FileThatCannotBeOpenedFailsEvenAgainstTheDigestOfNoBytes)
{
    // The lookup succeeds and returns a path, but there is no file behind it. That is why
    // loadBinaryData() reports digestMismatch below and not notFound.
    resources.redirectEveryLookupTo = directory.path().getChildFile("vanished.BIN");
    juce::MemoryBlock block("untouched", 9);

    EXPECT_FALSE(MyMacUtility::checkBinaryMD5(resources, "IMAGE", md5OfWhole("", 0)));
    EXPECT_EQ(MyMacUtility::loadBinaryData(resources, "IMAGE", md5OfWhole("", 0), block),
              MyMacUtility::digestMismatch);
    EXPECT_EQ(block, juce::MemoryBlock("untouched", 9));
}

// A sysfs attribute reports a length of a whole page but yields only a few bytes: the same
// view of a file as one that shrinks while it is hashed.
TEST_F(ResourceFilesTest, FileEndingBeforeItsMeasuredLengthFails)
{
    const juce::File shortFile("/sys/devices/system/cpu/online");
    juce::MemoryBlock content;
    {
        juce::FileInputStream stream(shortFile);
        if (!stream.openedOk())
            GTEST_SKIP() << "no sysfs here";
        stream.readIntoMemoryBlock(content);
    }
    // The case needs a reported length greater than the number of bytes that can be read;
    // otherwise there is no early end to test.
    if (shortFile.getSize() <= static_cast<juce::int64>(content.getSize()))
        GTEST_SKIP() << "sysfs reports the true length here";
    resources.redirectEveryLookupTo = shortFile;

    // The digest is right for every byte the file yields, so only the shortfall against the
    // measured length can make the check fail.
    EXPECT_FALSE(MyMacUtility::checkBinaryMD5(resources, "IMAGE", md5OfWhole(content)));
}

// --- loading ----------------------------------------------------------------------------------

enum class Expected
{
    DigestOfContent,
    DigestOfContentInCapitals,
    DigestOfOtherBytes,
    DigestOfBootImage,
};

struct LoadCase
{
    const char* name;
    bool present;
    // Measured with strlen, so it cannot contain a zero byte. With present set to false it is
    // never written and serves only to compute the digest.
    const char* content;
    Expected digest;
    bool wholeReadFails;
    int result;
};

void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadBinaryDataTest : public ResourceFilesTest, public testing::WithParamInterface<LoadCase>
{
protected:
    static juce::String expectedDigestFor(const LoadCase& c)
    {
        const juce::String ofContent = md5OfWhole(c.content, std::strlen(c.content));
        switch (c.digest)
        {
        case Expected::DigestOfContent:
            return ofContent;
        case Expected::DigestOfContentInCapitals:
            return ofContent.toUpperCase();
        case Expected::DigestOfOtherBytes:
            return md5OfWhole("other", 5);
        case Expected::DigestOfBootImage:
            return ImageDigests::boot;
        }
        // No enumerator gets here; the line gives the function a return value on every path.
        return {};
    }
};

// Two empty-file rows belong together: an empty file is refused against the Boot image's digest
// but loads when the digest of no bytes is expected, so emptiness is no error in itself. The
// WholeReadFails row needs the correct digest, because with a wrong one the result would be
// digestMismatch before any whole read.
INSTANTIATE_TEST_SUITE_P(
    Results, LoadBinaryDataTest,
    testing::Values(LoadCase{"Loads", true, "firmware bytes", Expected::DigestOfContent, false,
                             MyMacUtility::loaded},
                    LoadCase{"MissingFile", false, "", Expected::DigestOfContent, false,
                             MyMacUtility::notFound},
                    LoadCase{"OtherDigest", true, "firmware bytes", Expected::DigestOfOtherBytes,
                             false, MyMacUtility::digestMismatch},
                    LoadCase{"DigestInCapitals", true, "firmware bytes",
                             Expected::DigestOfContentInCapitals, false,
                             MyMacUtility::digestMismatch},
                    LoadCase{"EmptyFile", true, "", Expected::DigestOfBootImage, false,
                             MyMacUtility::digestMismatch},
                    LoadCase{"EmptyFileExpectedEmpty", true, "", Expected::DigestOfContent, false,
                             MyMacUtility::loaded},
                    LoadCase{"WholeReadFails", true, "firmware bytes", Expected::DigestOfContent,
                             true, MyMacUtility::readFailed}),
    caseName<LoadCase>);

TEST_P(LoadBinaryDataTest, ResultAndBlock)
{
    const auto& c = GetParam();
    const juce::MemoryBlock content(c.content, std::strlen(c.content));
    if (c.present)
        writeImage("IMAGE", content);
    if (c.wholeReadFails)
        resources.failWholeReadsOf = "*";
    // Filled beforehand so that a block cleared or partly written on failure would be noticed. On
    // success the old content must be replaced entirely, even by an empty file.
    const juce::MemoryBlock before("untouched", 9);
    auto block = before;

    EXPECT_EQ(MyMacUtility::loadBinaryData(resources, "IMAGE", expectedDigestFor(c), block),
              c.result);
    // Compared as text: JUCE's own comparison hands a null pointer to memcmp for empty blocks.
    EXPECT_EQ(block.toString(), (c.result == MyMacUtility::loaded ? content : before).toString());
}

TEST_F(ResourceFilesTest, FileIsNotReadWholeUntilItsDigestMatched)
{
    writeImage("IMAGE", juce::MemoryBlock("firmware bytes", 14));
    juce::MemoryBlock block;

    MyMacUtility::loadBinaryData(resources, "IMAGE", md5OfWhole("other", 5), block);
    // Hashing does not go through readWholeFile(), so a mismatch leaves the counter at 0. The
    // counter is never reset, and the 1 after the second call is that call's single read.
    EXPECT_EQ(resources.wholeReads, 0);

    MyMacUtility::loadBinaryData(resources, "IMAGE", md5OfWhole("firmware bytes", 14), block);
    EXPECT_EQ(resources.wholeReads, 1);
}

} // namespace
