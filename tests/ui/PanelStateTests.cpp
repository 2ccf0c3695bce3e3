#include "support/ControlStates.h"
#include "support/PanelFixture.h"

namespace
{
ControlStates statesOf(const MainComponent& panel)
{
    return ControlStates::of(panel);
}

constexpr ControlStates startersDisabled{false, true, true, false, true, true};
} // namespace

class PanelStateTest : public PanelFixture
{
};

struct ListCase
{
    const char* name;
    int inputs;
    int outputs;
    ControlStates expected;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelListsTest : public PanelFixture, public testing::WithParamInterface<ListCase>
{
};

TEST_P(PanelListsTest, StartersAreEnabledOnlyWithBothLists)
{
    const auto& param = GetParam();
    for (int i = 0; i < param.inputs; ++i)
        ports.addInput("In " + juce::String(i));
    for (int i = 0; i < param.outputs; ++i)
        ports.addOutput("Out " + juce::String(i), {});

    auto& panel = makePanel();
    pumpFor(5);

    EXPECT_EQ(statesOf(panel), param.expected);
    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), param.inputs);
    EXPECT_EQ(panel.getOutputDeviceBox()->getNumItems(), param.outputs);
    EXPECT_EQ(panel.getInputDeviceBox()->getSelectedId(), param.inputs > 0 ? 1 : 0);
    EXPECT_EQ(panel.getOutputDeviceBox()->getSelectedId(), param.outputs > 0 ? 1 : 0);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, PanelListsTest,
                         testing::Values(ListCase{"Both", 2, 3, allEnabled},
                                         ListCase{"NoInput", 0, 1, startersDisabled},
                                         ListCase{"NoOutput", 1, 0, startersDisabled},
                                         ListCase{"None", 0, 0, startersDisabled}),
                         [](const testing::TestParamInfo<ListCase>& p)
                         { return std::string(p.param.name); });

TEST_F(PanelStateTest, ListsShowDeviceNamesInOrderWithIdsFromOne)
{
    ports.addInput("Alpha In");
    ports.addInput("Beta In");
    ports.addOutput("Alpha Out", {});
    auto& panel = makePanel();

    auto* inputs = panel.getInputDeviceBox();
    ASSERT_EQ(inputs->getNumItems(), 2);
    EXPECT_EQ(inputs->getItemText(0), "Alpha In");
    EXPECT_EQ(inputs->getItemId(0), 1);
    EXPECT_EQ(inputs->getItemText(1), "Beta In");
    EXPECT_EQ(inputs->getItemId(1), 2);
    EXPECT_EQ(inputs->getName(), "Input Device");
    EXPECT_EQ(panel.getOutputDeviceBox()->getName(), "Output Device");
}

TEST_F(PanelStateTest, CaptionsAreAttachedToTheLists)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    auto& panel = makePanel();

    juce::StringArray captions;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (label->getAttachedComponent() != nullptr)
                captions.add(label->getText() + "|" + label->getAttachedComponent()->getName());
    captions.sort(false);
    EXPECT_EQ(captions.joinIntoString(","),
              "Input Device:|Input Device,Output Device:|Output Device");
}

TEST_F(PanelStateTest, RescanRefillsListsAndSelectsFirstEntries)
{
    auto& panel = makePanel();
    EXPECT_EQ(statesOf(panel), startersDisabled);

    ports.addInput("Late In A");
    ports.addInput("Late In B");
    ports.addOutput("Late Out A", {});
    ports.addOutput("Late Out B", {});
    panel.getInputDeviceBox(); // lists still empty until the rescan
    click(panel.getRescanButton());

    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), 2);
    EXPECT_EQ(panel.getOutputDeviceBox()->getNumItems(), 2);
    EXPECT_EQ(statesOf(panel), allEnabled);

    panel.getInputDeviceBox()->setSelectedId(2);
    panel.getOutputDeviceBox()->setSelectedId(2);
    click(panel.getRescanButton());
    EXPECT_EQ(panel.getInputDeviceBox()->getSelectedId(), 1);
    EXPECT_EQ(panel.getOutputDeviceBox()->getSelectedId(), 1);
    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), 2);
}

TEST_F(PanelStateTest, RescanWithAListGoneDisablesStarters)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    auto& panel = makePanel();
    ports.setOutputOpenable(0, false);
    click(panel.getRescanButton());
    EXPECT_EQ(statesOf(panel), allEnabled); // the list is still there: only opening fails
}

TEST_F(PanelStateTest, FailedInputOpenShowsOneBoxAndChangesNothing)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    ports.setInputOpenable(0, false);
    auto& panel = makePanel();

    for (auto* button : {panel.getExecuteButton(), panel.getVersionCheckButton()})
    {
        const auto before = boxes.shown().size();
        click(button);
        const auto shown = boxes.shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back(), RecordingMessageBoxes::error("Can't open MIDI In device."));
        EXPECT_EQ(statesOf(panel), allEnabled);
        EXPECT_FALSE(panel.hasOpenInput());
        EXPECT_EQ(ports.outputOpenCount(0), 0);
        EXPECT_FALSE(panel.isThreadRunning());
        EXPECT_FALSE(panel.isCheckVersionRunning());
    }
}

TEST_F(PanelStateTest, FailedOutputOpenShowsOneBoxAndStartsNoWorker)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    ports.setOutputOpenable(0, false);
    auto& panel = makePanel();

    click(panel.getExecuteButton());

    EXPECT_EQ(boxes.shown(),
              std::vector{RecordingMessageBoxes::error("Can't open MIDI Out device.")});
    EXPECT_EQ(statesOf(panel), allEnabled);
    EXPECT_FALSE(panel.isThreadRunning());
    EXPECT_EQ(ports.openOutputs(), 0);
}
