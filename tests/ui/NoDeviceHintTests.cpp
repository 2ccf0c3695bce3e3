/*
 * Drives a real MainComponent over device lists that the tests set, and checks when the hint about
 * a missing device shows and where it sits. A test fills the lists and then builds the panel, or
 * changes them under a live panel and presses Rescan. The fake port system answers each query from
 * its current lists, so the panel sees whatever was set last.
 */
#include "support/CountingSleeper.h"
#include "support/MessagePump.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TempResourceDirectory.h"
#include "ui/MainComponent.h"

#include <gtest/gtest.h>

using namespace testSupport;

namespace
{
// Device lists a test sets at will, devices coming and going between rescans. Nothing opens.
class ListedPorts : public MidiPortSystem
{
public:
    juce::StringArray inputs;
    juce::StringArray outputs;

    juce::StringArray getInputNames() override { return inputs; }
    juce::StringArray getOutputNames() override { return outputs; }
    std::unique_ptr<MidiInputPort> openInput(int, MidiInputPortCallback&) override
    {
        return nullptr;
    }
    std::unique_ptr<MidiOutputPort> openOutput(int) override { return nullptr; }
};

struct ListCase
{
    const char* name;
    juce::StringArray inputs;
    juce::StringArray outputs;
    bool hintShown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

// One empty list is enough for the hint, so just the first row expects it hidden. The layout test
// picks rows 0 and 3 by index, so their places matter.
const ListCase listCases[] = {
    {"Both", {"Made-up In"}, {"Made-up Out"}, false},
    {"NoInput", {}, {"Made-up Out"}, true},
    {"NoOutput", {"Made-up In"}, {}, true},
    {"None", {}, {}, true},
};
} // namespace

class NoDeviceHintTest : public testing::Test
{
protected:
    MainComponent& makePanel()
    {
        // A second call builds the new panel before the assignment destroys the old one, so for a
        // moment both share the same fakes.
        panel = std::make_unique<MainComponent>(
            Seams{ports, boxes, sleeper, resourceDirectory.resources()});
        return *panel;
    }

    void setLists(const ListCase& lists)
    {
        ports.inputs = lists.inputs;
        ports.outputs = lists.outputs;
    }

    void rescan()
    {
        // triggerClick posts the click as a message instead of running the handler at once, so
        // without the pumping below the old state would be checked.
        panel->getRescanButton()->triggerClick();
        pumpFor(5);
    }

    bool hintShown() const { return panel->getNoDeviceHint()->isVisible(); }

    ListedPorts ports;
    RecordingMessageBoxes boxes;
    CountingSleeper sleeper;
    TempResourceDirectory resourceDirectory;
    std::unique_ptr<MainComponent> panel;
};

class NoDeviceHintListsTest : public NoDeviceHintTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(NoDeviceHintListsTest, ShownWhileAListIsEmpty)
{
    setLists(GetParam());
    makePanel();
    EXPECT_EQ(hintShown(), GetParam().hintShown);
    EXPECT_EQ(panel->getNoDeviceHint()->getText(), "Connect the QTR-4 and press Rescan Device.");
}

// Whatever the lists held before, a rescan shows or hides the hint by what it finds now.
TEST_P(NoDeviceHintListsTest, RescanShowsOrHidesIt)
{
    // Each parameter is tried after all four earlier states, unchanged lists included: Both then
    // None must bring the hint up, None then Both must take it away.
    for (const auto& before : listCases)
    {
        setLists(before);
        makePanel();
        setLists(GetParam());
        rescan();
        EXPECT_EQ(hintShown(), GetParam().hintShown) << "lists before: " << before.name;
        EXPECT_EQ(panel->getExecuteButton()->isEnabled(), !GetParam().hintShown);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, NoDeviceHintListsTest, testing::ValuesIn(listCases),
                         [](const testing::TestParamInfo<ListCase>& p)
                         { return std::string(p.param.name); });

TEST_F(NoDeviceHintTest, MovesNoControlAndCoversNone)
{
    setLists(listCases[0]);
    makePanel();
    // Bounds are copied, not child pointers, because the second makePanel destroys the panel they
    // came from.
    std::vector<juce::Rectangle<int>> withDevices;
    for (auto* child : panel->getChildren())
        withDevices.push_back(child->getBounds());

    setLists(listCases[3]);
    makePanel();
    ASSERT_TRUE(hintShown());
    const auto hint = panel->getNoDeviceHint()->getBounds();
    // Children are compared by index, so both panels must add them in the same order; a differing
    // count stops here, before an index could run past the saved bounds.
    ASSERT_EQ(panel->getNumChildComponents(), static_cast<int>(withDevices.size()));
    for (int i = 0; i < panel->getNumChildComponents(); ++i)
    {
        auto* child = panel->getChildComponent(i);
        EXPECT_EQ(child->getBounds(), withDevices[static_cast<size_t>(i)]) << i;
        // The hint would intersect itself, so it is left out of the overlap check.
        if (child != panel->getNoDeviceHint())
        {
            EXPECT_FALSE(child->getBounds().intersects(hint)) << child->getName();
        }
    }
    EXPECT_TRUE(panel->getLocalBounds().contains(hint));
}
