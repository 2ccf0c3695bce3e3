#include "FirmwareTestFiles.h"
#include "support/PanelFixture.h"

using namespace testSupport;

namespace
{
using Box = RecordingMessageBoxes::Box;
using Flags = std::array<uint8_t, MainComponent::imageCount>;

juce::File imageIn(const juce::File& directory, size_t slot)
{
    return directory.getChildFile(juce::String(firmwareImages[slot].name) + ".BIN");
}

class ImageLoadingTest : public PanelFixture
{
protected:
    juce::File image(size_t slot) const { return imageIn(resourceDirectory.path(), slot); }

    // A panel over the fixture's directory, seen through `scripted`.
    MainComponent& makePanelThroughScriptedResources()
    {
        ownedPanel = std::make_unique<MainComponent>(Seams{ports, boxes, sleeper, scripted});
        return *ownedPanel;
    }

    Flags flags() { return probe().imageLoaded(); }

    ScriptedResources scripted{resourceDirectory.path()};
};

TEST_F(ImageLoadingTest, ShippedImagesAllLoadWithoutABox)
{
    // The files must be in place before makePanel(), because loading happens during construction.
    copyShippedImages(resourceDirectory.path());

    auto& panel = makePanel();

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(flags(), (Flags{1, 1, 1, 1, 1}));
    for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
        EXPECT_EQ(panel.getImage(static_cast<int>(slot)), bytesOf(image(slot))) << slot;
}

TEST_F(ImageLoadingTest, NoImageFilesAtAllIsSilent)
{
    makePanel();

    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(flags(), (Flags{0, 0, 0, 0, 0}));
    for (const auto& entry : firmwareImages)
    {
        std::array<unsigned char, 5> tag{};
        EXPECT_EQ(probe().imageVersion(entry.region, tag.data()), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(tag.data()), "-.--") << entry.name;
    }
}

TEST_F(ImageLoadingTest, BootMissingAndDspCorruptedShowOnlyTheDspBox)
{
    copyShippedImages(resourceDirectory.path());
    // Slot 0 is Boot and slot 3 is DSP. Both end up with flag 0, but only the file that exists and
    // has the wrong content earns a box.
    ASSERT_TRUE(image(0).deleteFile());
    changeOneByte(image(3), 0);

    makePanel();

    EXPECT_EQ(boxes.shown(), std::vector<Box>{RecordingMessageBoxes::error("Invalid DSP file.")});
    EXPECT_EQ(flags(), (Flags{0, 1, 1, 0, 1}));
}

// Each box is answered before the next image is even looked up, and they come in slot order.
TEST_F(ImageLoadingTest, BoxesComeInSlotOrderBeforeTheNextImageIsLookedUp)
{
    copyShippedImages(resourceDirectory.path());
    for (size_t slot = 0; slot < firmwareImages.size(); ++slot)
        changeOneByte(image(slot), 100);
    std::vector<std::string> lastLookupAtEachBox;
    // Notes the most recent lookup at the moment a box opens. If the panel looked up all images
    // first and reported later, each entry would be the last image's name. The hook must be set
    // before the panel is built, and back() relies on a lookup having come before the box.
    boxes.onShow = [&](const Box&) { lastLookupAtEachBox.push_back(scripted.lookedUp.back()); };

    makePanelThroughScriptedResources();

    std::vector<Box> expectedBoxes;
    std::vector<std::string> expectedLookups;
    for (const auto& entry : firmwareImages)
    {
        expectedBoxes.push_back(RecordingMessageBoxes::error(entry.invalidText));
        expectedLookups.push_back(entry.name);
    }
    EXPECT_EQ(boxes.shown(), expectedBoxes);
    EXPECT_EQ(lastLookupAtEachBox, expectedLookups);
    EXPECT_EQ(flags(), (Flags{0, 0, 0, 0, 0}));
}

enum class Fault
{
    Corrupted,
    Unreadable,
};

struct FailureCase
{
    size_t slot;
    Fault fault;
    const char* text;
    // Must lie inside the image file. The System case uses 0x54321 instead, so a change far from
    // the start has to be noticed as well.
    juce::int64 changedByte = 7; // the byte a corruption flips
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << firmwareImages[c.slot].name
        << (c.fault == Fault::Corrupted ? " corrupted" : " unreadable");
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from ImageLoadingTest.
class ImageFailureTextTest : public ImageLoadingTest,
                             public testing::WithParamInterface<FailureCase>
{
};

// The texts cannot be built from one name per slot: slot 2 is "SubSystem" when corrupted but
// "Update-System" when unreadable, and slot 3 changes from "DSP" to "Dsp". They are therefore
// spelled out in full.
INSTANTIATE_TEST_SUITE_P(
    EverySlot, ImageFailureTextTest,
    testing::Values(FailureCase{0, Fault::Corrupted, "Invalid Boot file."},
                    FailureCase{1, Fault::Corrupted, "Invalid System file.", 0x54321},
                    FailureCase{2, Fault::Corrupted, "Invalid SubSystem file."},
                    FailureCase{3, Fault::Corrupted, "Invalid DSP file."},
                    FailureCase{4, Fault::Corrupted, "Invalid CPLD file."},
                    FailureCase{0, Fault::Unreadable, "Failed to load Boot file."},
                    FailureCase{1, Fault::Unreadable, "Failed to load System file."},
                    FailureCase{2, Fault::Unreadable, "Failed to load Update-System file."},
                    FailureCase{3, Fault::Unreadable, "Failed to load Dsp file."},
                    FailureCase{4, Fault::Unreadable, "Failed to load CPLD file."}));

TEST_P(ImageFailureTextTest, ShowsTheSlotsTextAndLeavesTheOthersLoaded)
{
    const auto& c = GetParam();
    copyShippedImages(resourceDirectory.path());
    // A flipped bit makes the digest check fail. In the other branch the file stays intact and
    // passes that check, so it is the whole read afterwards that fails, and the box has a
    // different text.
    if (c.fault == Fault::Corrupted)
        changeOneByte(image(c.slot), c.changedByte);
    else
        scripted.failWholeReadsOf = firmwareImages[c.slot].name;

    auto& panel = makePanelThroughScriptedResources();

    EXPECT_EQ(boxes.shown(), std::vector<Box>{RecordingMessageBoxes::error(c.text)});
    Flags expected{1, 1, 1, 1, 1};
    expected[c.slot] = 0;
    EXPECT_EQ(flags(), expected);
    // A slot that failed must hold no bytes at all, not the rejected content.
    EXPECT_EQ(panel.getImage(static_cast<int>(c.slot)).getSize(), 0u);
}
} // namespace
