/*
 * Exercises the checks that compare emulated flash with what an update should have left behind.
 * The InvariantTest cases send a device begin, erase, packet and end frames, then ask whether a
 * region holds an image, which regions changed, and whether bytes were programmed without an erase
 * in the same update. The FlashCheckTest cases work on EmulatedFlash objects directly, without a
 * device. A check result converts to bool and carries a problem text, in which some tests look for
 * the hexadecimal address of the first bad byte.
 */
#include "DeviceHarness.h"

#include "emulator/lib/FlashCheck.h"
#include "emulator/lib/FlashMap.h"

using namespace emulator;
using namespace testSupport;

namespace
{
constexpr uint32_t cpldStart = 0x3DB000;
constexpr uint32_t cpldSize = 0x025000;

// A Cpld image with its tag in place, written in packets of up to 4096 bytes.
Bytes cpldImage()
{
    Bytes image(cpldSize);
    // 251 is prime, so the pattern does not line up with the 4096-byte packets: the second packet
    // starts with 4096 % 251 = 80, not 0, and a misplaced packet shows up. Values stop at 250, so
    // none equals 0xFF, the usual value of erased flash.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i % 251);
    const Bytes tag{'2', '.', '0', '0'};
    std::copy(tag.begin(), tag.end(), image.end() - 32);
    return image;
}
} // namespace

class InvariantTest : public DeviceHarness
{
protected:
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks.
    void updateCpld(const Bytes& image)
    {
        beginUpdate();
        // The last 0x1000 bytes, from 0x3FF000, hold the tag and are erased first. The next erase
        // covers them again, and both must be accepted.
        ASSERT_EQ(statusOf(frames::erase(cpldStart + cpldSize - 0x1000, 0x1000)), 0);
        ASSERT_EQ(statusOf(frames::erase(cpldStart, cpldSize)), 0);
        for (std::size_t offset = 0; offset < image.size(); offset += 4096)
        {
            const auto end = std::min(image.size(), offset + 4096);
            const Bytes packet(image.begin() + static_cast<std::ptrdiff_t>(offset),
                               image.begin() + static_cast<std::ptrdiff_t>(end));
            ASSERT_EQ(
                statusOf(frames::codePacket(cpldStart + static_cast<uint32_t>(offset), packet)), 0);
        }
        ASSERT_EQ(statusOf(frames::endUpdate()), 0);
    }
};

TEST_F(InvariantTest, ACleanUpdateOfOneRegionPassesEveryCheck)
{
    const auto image = cpldImage();
    updateCpld(image);

    EXPECT_TRUE(device->regionHolds(RomRegion::Cpld, image))
        << device->regionHolds(RomRegion::Cpld, image).problem;
    EXPECT_TRUE(device->onlyRegionsChanged({RomRegion::Cpld}));
    EXPECT_TRUE(device->pcieUntouched());
    EXPECT_TRUE(device->programmedOnlyWhereErasedThisUpdate());
    EXPECT_EQ(device->tagOf(RomRegion::Cpld), versionTag("2.00"));
}

TEST_F(InvariantTest, RegionThatDiffersFromTheImageFailsWithTheAddress)
{
    auto image = cpldImage();
    updateCpld(image);
    // The expected image is altered, not the flash: 0x3DB000 + 0x1234 = 0x3DC234, the address the
    // problem text must name.
    image[0x1234] ^= 0x01;

    const auto check = device->regionHolds(RomRegion::Cpld, image);
    EXPECT_FALSE(check);
    EXPECT_TRUE(check.problem.contains("3dc234")) << check.problem;
}

TEST_F(InvariantTest, BytesBeyondAShorterImageMustBeErased)
{
    const auto image = cpldImage();
    updateCpld(image);
    // Cutting 64 bytes leaves the flash with programmed bytes, the tag among them, past the end of
    // the expected image.
    const Bytes shorter(image.begin(), image.end() - 64);

    EXPECT_FALSE(device->regionHolds(RomRegion::Cpld, shorter));
    EXPECT_FALSE(device->regionHolds(RomRegion::Cpld, Bytes(cpldSize + 1)));
    EXPECT_FALSE(device->regionHolds(8, image));
}

TEST_F(InvariantTest, AChangeOutsideTheAllowedRegionsFails)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(0x240000, 0x1000)), 0);

    EXPECT_FALSE(device->onlyRegionsChanged({RomRegion::Cpld, RomRegion::System}));
    EXPECT_TRUE(device->onlyRegionsChanged({RomRegion::Dsp}));
}

TEST_F(InvariantTest, WritingARegionErasedOnlyBeforeThisUpdateFails)
{
    // A System region left erased by an earlier, interrupted update accepts packets at once.
    DeviceSettings settings;
    settings.factoryTags[RomRegion::System] = erasedTag;
    rebuild(settings);
    beginUpdate();

    // The device accepts the packet with status 0, so only the stricter check can reveal the
    // missing erase.
    EXPECT_EQ(statusOf(frames::codePacket(0x140000, {1, 2, 3})), 0);
    const auto check = device->programmedOnlyWhereErasedThisUpdate();
    EXPECT_FALSE(check);
    EXPECT_TRUE(check.problem.contains("140000")) << check.problem;
}

TEST_F(InvariantTest, ErasesOfAnEarlierUpdateDoNotCountForTheNextOne)
{
    beginUpdate();
    ASSERT_EQ(statusOf(frames::erase(0x240000, 0x1000)), 0);
    ASSERT_EQ(statusOf(frames::endUpdate()), 0);
    // Beginning again must forget the erase above, although the sector is still blank and takes
    // the packet.
    beginUpdate();

    EXPECT_EQ(statusOf(frames::codePacket(0x240000, {1})), 0);
    EXPECT_FALSE(device->programmedOnlyWhereErasedThisUpdate());
}

TEST(FlashCheckTest, PcieCheckFailsWhenThePcieRegionChanged)
{
    const auto factory = EmulatedFlash::factory({});
    auto flash = factory;
    EXPECT_TRUE(checkPcieUntouched(flash, factory));

    const uint8_t changed[] = {0x00};
    // The last byte of the region, 0x03FFFF, is the one changed, so a comparison that stops one
    // byte short would miss it.
    flash.program(pcieRegion().start + pcieRegion().size - 1, changed);
    const auto check = checkPcieUntouched(flash, factory);
    EXPECT_FALSE(check);
    EXPECT_TRUE(check.problem.contains("03ffff")) << check.problem;
}

TEST(FlashCheckTest, FactoryFlashHoldsContentAndTagsButLeavesTheGapErased)
{
    const auto flash = EmulatedFlash::factory(
        {{RomRegion::Dsp, versionTag("0.90")}, {RomRegion::Boot, erasedTag}});
    const auto* dsp = regionWithCode(RomRegion::Dsp);
    const auto tag = flash.bytes(dsp->tagAddress(), 4);
    EXPECT_EQ(Bytes(tag.begin(), tag.end()), (Bytes{'0', '.', '9', '0'}));
    EXPECT_FALSE(flash.isErased(dsp->start, 1));
    EXPECT_FALSE(flash.isErased(pcieRegion().start, 1));
    // The gap ends at 0x2DB000 + 0x100000 = 0x3DB000, exactly where the Cpld region starts.
    EXPECT_TRUE(flash.isErased(0x2DB000, 0x100000));
    EXPECT_TRUE(flash.isErased(0, 0x020000)) << "a Boot region with an erased tag is left erased";
}
