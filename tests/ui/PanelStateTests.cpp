/*
 * Checks what the panel shows and allows while device lists fill, empty or name a port that can't
 * be opened. A test arranges the virtual ports, builds the panel or clicks a button, then compares
 * a ControlStates snapshot with allEnabled or startersDisabled. The rescan tests change the ports
 * under a live panel, so the new lists count from the click on. The failed-open tests press a
 * starting button and also look at which ports stay open and whether a worker runs.
 */
#include "support/ControlStates.h"
#include "support/PanelFixture.h"

using namespace testSupport;

namespace
{
ControlStates statesOf(const MainComponent& panel)
{
    return ControlStates::of(panel);
}

// Expected whenever at least one list is empty: the first and fourth flags are off, the other four
// on. The values are positional, so reordering the fields of ControlStates means reordering them
// here.
constexpr ControlStates startersDisabled{false, true, true, false, true, true};
} // namespace

class PanelStateTest : public PanelFixture
{
};

struct ListCase
{
    const char* name;
    // How many ports to add on each side; the test makes up their names, so 2 inputs become "In 0"
    // and "In 1".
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
    // The ports are added before the panel is built, because these cases press no Rescan and the
    // lists must be filled by construction alone.
    for (int i = 0; i < param.inputs; ++i)
        ports.addInput("In " + juce::String(i));
    for (int i = 0; i < param.outputs; ++i)
        ports.addOutput("Out " + juce::String(i), {});

    auto& panel = makePanel();
    pumpFor(5);

    EXPECT_EQ(statesOf(panel), param.expected);
    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), param.inputs);
    EXPECT_EQ(panel.getOutputDeviceBox()->getNumItems(), param.outputs);
    // The first entry has id 1, and a JUCE combo box reports 0 when nothing is selected. So "Both"
    // expects 1 and 1, while "NoInput" expects 0 for the inputs and 1 for the outputs.
    EXPECT_EQ(panel.getInputDeviceBox()->getSelectedId(), param.inputs > 0 ? 1 : 0);
    EXPECT_EQ(panel.getOutputDeviceBox()->getSelectedId(), param.outputs > 0 ? 1 : 0);
    // A missing device is no error at startup: the buttons are disabled but no box appears.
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
    // Item indexes count from 0 and ids from 1, since JUCE keeps id 0 for no selection; the entry
    // at index 1 therefore has id 2.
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

    // Each caption is paired with the name of the component it is attached to, so swapped captions
    // would fail. Labels attached to nothing are left out.
    juce::StringArray captions;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (label->getAttachedComponent() != nullptr)
                captions.add(label->getText() + "|" + label->getAttachedComponent()->getName());
    // Sorting makes the result independent of the order in which the panel added its children.
    captions.sort(false);
    EXPECT_EQ(captions.joinIntoString(","),
              "Input Device:|Input Device,Output Device:|Output Device");
}

TEST_F(PanelStateTest, RescanRefillsListsAndSelectsFirstEntries)
{
    // Built with no ports, so the panel starts with empty lists and the first Rescan has to enable
    // the buttons.
    auto& panel = makePanel();
    EXPECT_EQ(statesOf(panel), startersDisabled);

    ports.addInput("Late In A");
    ports.addInput("Late In B");
    ports.addOutput("Late Out A", {});
    ports.addOutput("Late Out B", {});
    click(panel.getRescanButton());

    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), 2);
    EXPECT_EQ(panel.getOutputDeviceBox()->getNumItems(), 2);
    EXPECT_EQ(statesOf(panel), allEnabled);

    // Moves both selections off the first entry, so the second Rescan must actively bring them
    // back to id 1. The count staying at 2 shows the input list is refilled, not appended to.
    panel.getInputDeviceBox()->setSelectedId(2);
    panel.getOutputDeviceBox()->setSelectedId(2);
    click(panel.getRescanButton());
    EXPECT_EQ(panel.getInputDeviceBox()->getSelectedId(), 1);
    EXPECT_EQ(panel.getOutputDeviceBox()->getSelectedId(), 1);
    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), 2);
}

// The virtual ports, except that a whole list can be made to vanish, as when the one device
// behind it is unplugged before a rescan.
class UnpluggablePorts : public MidiPortSystem
{
public:
    // Keeps a reference, so the wrapped ports must outlive this object.
    explicit UnpluggablePorts(MidiPortSystem& portsToShow) : ports(portsToShow) {}

    juce::StringArray getInputNames() override
    {
        // The flag is read on each query, so setting it after the panel is built takes effect at
        // the next rescan. The wrapped ports keep their devices; just the names are withheld.
        return inputsGone ? juce::StringArray() : ports.getInputNames();
    }
    juce::StringArray getOutputNames() override
    {
        return outputsGone ? juce::StringArray() : ports.getOutputNames();
    }
    std::unique_ptr<MidiInputPort> openInput(int index, MidiInputPortCallback& callback) override
    {
        return ports.openInput(index, callback);
    }
    std::unique_ptr<MidiOutputPort> openOutput(int index) override
    {
        return ports.openOutput(index);
    }

    bool inputsGone = false;
    bool outputsGone = false;

private:
    MidiPortSystem& ports;
};

enum class PortKind
{
    input,
    output
};

class RescanWithAListGoneTest : public PanelFixture, public testing::WithParamInterface<PortKind>
{
protected:
    UnpluggablePorts unpluggable{ports};
};

TEST_P(RescanWithAListGoneTest, DisablesExecuteAndVersionCheck)
{
    ports.addInput("In");
    ports.addOutput("Out", {});
    // Built here by hand so that the panel is given the wrapper in place of the virtual ports
    // themselves.
    ownedPanel = std::make_unique<MainComponent>(
        Seams{unpluggable, boxes, sleeper, resourceDirectory.resources()});
    auto& panel = *ownedPanel;
    pumpFor(5);
    // Proves the buttons were enabled before the list vanished; otherwise the disabled state below
    // could be a leftover from construction.
    ASSERT_EQ(statesOf(panel), allEnabled);

    (GetParam() == PortKind::input ? unpluggable.inputsGone : unpluggable.outputsGone) = true;
    click(panel.getRescanButton());

    EXPECT_EQ(statesOf(panel), startersDisabled);
    // The list that did not vanish keeps its one entry: for PortKind::input the counts are 0
    // inputs and 1 output. One empty list still disables both starting buttons.
    EXPECT_EQ(panel.getInputDeviceBox()->getNumItems(), GetParam() == PortKind::input ? 0 : 1);
    EXPECT_EQ(panel.getOutputDeviceBox()->getNumItems(), GetParam() == PortKind::output ? 0 : 1);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, RescanWithAListGoneTest,
                         testing::Values(PortKind::input, PortKind::output),
                         [](const testing::TestParamInfo<PortKind>& p)
                         { return p.param == PortKind::input ? "InputList" : "OutputList"; });

// The two buttons whose press opens the ports; both must handle a failed open in the same way.
enum class Starter
{
    execute,
    versionCheck
};

struct FailedOpenCase
{
    const char* name;
    PortKind failing;
    Starter starter;
};

void PrintTo(const FailedOpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedOpenTest : public PanelFixture, public testing::WithParamInterface<FailedOpenCase>
{
};

// The input is opened and started before the output is tried, so a failing output leaves it open
// and delivering: the next press or the panel's end closes it, and with no output nothing is
// ever sent.
TEST_P(FailedOpenTest, ShowsOneBoxStartsNoWorkerAndLeavesNoOutputOpen)
{
    const auto& param = GetParam();
    ports.addInput("In");
    ports.addOutput("Out", {});
    // Just one side is made to fail, and its port stays listed, so the buttons remain enabled and
    // the press gets as far as opening it.
    if (param.failing == PortKind::input)
        ports.setInputOpenable(0, false);
    else
        ports.setOutputOpenable(0, false);
    auto& panel = makePanel();

    click(param.starter == Starter::execute ? panel.getExecuteButton()
                                            : panel.getVersionCheckButton());

    // Comparing the whole list checks the wording and also that exactly one box was shown.
    EXPECT_EQ(boxes.shown(),
              std::vector{RecordingMessageBoxes::error(param.failing == PortKind::input
                                                           ? "Can't open MIDI In device."
                                                           : "Can't open MIDI Out device.")});
    // The controls must be usable again after the failure, so the user can press once more without
    // a rescan.
    EXPECT_EQ(statesOf(panel), allEnabled);
    EXPECT_FALSE(panel.isThreadRunning());
    EXPECT_FALSE(panel.isCheckVersionRunning());
    EXPECT_EQ(ports.openOutputs(), 0);
    if (param.failing == PortKind::input)
    {
        EXPECT_FALSE(panel.hasOpenInput());
        EXPECT_EQ(ports.outputOpenCount(0), 0); // the output is not even tried
    }
    else
    {
        EXPECT_TRUE(panel.hasOpenInput());
        EXPECT_EQ(ports.openInputs(), 1);
        // The body of the message alone: createSysExMessage puts F0 and F7 around it. The 0x6C in
        // it is the id expected from the probe below.
        const uint8_t identityReply[] = {0x7E, 0x00, 0x06, 0x02, 0x52, 0x6C, 0x00};
        ports.deliver(0,
                      juce::MidiMessage::createSysExMessage(identityReply, sizeof(identityReply)));
        ports.waitUntilIdle();
        // The id can only have come through the input left open, which shows that it was started
        // as well as opened.
        EXPECT_EQ(probe().deviceId().load(), 0x6C);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, FailedOpenTest,
    testing::Values(FailedOpenCase{"InputOnExecute", PortKind::input, Starter::execute},
                    FailedOpenCase{"InputOnVersionCheck", PortKind::input, Starter::versionCheck},
                    FailedOpenCase{"OutputOnExecute", PortKind::output, Starter::execute},
                    FailedOpenCase{"OutputOnVersionCheck", PortKind::output,
                                   Starter::versionCheck}),
    [](const testing::TestParamInfo<FailedOpenCase>& p) { return std::string(p.param.name); });
