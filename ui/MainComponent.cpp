#include "ui/MainComponent.h"

#include "panel/PanelTexts.h"
#include "panel/RunStart.h"

namespace
{
const juce::Colour panelColour = juce::Colours::lightgrey;
const juce::Colour controlColour = juce::Colours::grey;
// Dark on the light-grey panel; the framework's default caption colour is white.
const juce::Colour captionColour = juce::Colours::black;
const juce::Colour hintColour = juce::Colour(0xff303030);
} // namespace

MainComponent::MainComponent() : MainComponent(shippingSeams()) {}

// The engine is given a lambda over threadShouldExit(), so signalling this thread is also how the
// engine learns that it has to stop.
MainComponent::MainComponent(const Seams& seamsToUse)
    : juce::Thread("SysExThread"), seams(seamsToUse),
      engine(
          seams.sleeper, [this] { return threadShouldExit(); }, *this)
{
    engine.loadImages(seams.resources);

    inputDeviceNames = seams.midi.getInputNames();
    buildDeviceList(inputDeviceBox, PanelText::inputListName, PanelText::inputListCaption,
                    inputDeviceNames);
    outputDeviceNames = seams.midi.getOutputNames();
    buildDeviceList(outputDeviceBox, PanelText::outputListName, PanelText::outputListCaption,
                    outputDeviceNames);

    // Each pair holds the address of a member pointer, so the loop can both create the button and
    // store it in its member.
    for (auto [button, text] :
         {std::pair{&executeButton, PanelText::execute}, std::pair{&exitButton, PanelText::exit},
          std::pair{&rescanButton, PanelText::rescan},
          std::pair{&versionCheckButton, PanelText::versionCheck}})
    {
        *button = new juce::TextButton(text, juce::String());
        addAndMakeVisible(*button);
        (*button)->addListener(this);
        (*button)->setColour(juce::TextButton::buttonColourId, controlColour);
        (*button)->setLookAndFeel(&buttonLook);
    }

    progress = 0.0;
    // The bar refers to the member `progress` instead of holding a value of its own, so the update
    // moves the bar by writing that member.
    progressBar = new QuietProgressBar(progress);
    addAndMakeVisible(progressBar);
    progressBar->setColour(juce::ProgressBar::backgroundColourId, juce::Colours::silver);
    progressBar->setColour(juce::ProgressBar::foregroundColourId, juce::Colours::blue);
    progressBar->setLookAndFeel(&progressLook);

    byteCountLabel = new juce::Label(juce::String(), juce::String());
    addAndMakeVisible(byteCountLabel);
    byteCountLabel->setJustificationType(juce::Justification::centredRight);

    stepLabel = new juce::Label(juce::String(), juce::String());
    addAndMakeVisible(stepLabel);

    noDeviceHint = new juce::Label(juce::String(), PanelText::noDeviceHint);
    // Added without being made visible: showControls() alone decides whether the hint is seen.
    addChildComponent(noDeviceHint);
    noDeviceHint->setJustificationType(juce::Justification::centredRight);
    noDeviceHint->setColour(juce::Label::textColourId, hintColour);

    // Needs both name lists filled and each widget created, because showControls() uses all of
    // their pointers.
    controls = PanelControls::opened(haveBothLists());
    showControls();

    // Stays last: setSize() calls resized() at once, which places widgets through pointers that
    // must be set by then.
    setSize(500, 210);
}

// `box` is a reference to the member pointer, so the new box lands in the member. The caption is
// attached to the left of its box and follows it, which is why resized() doesn't place it.
void MainComponent::buildDeviceList(juce::ComboBox*& box, const juce::String& boxName,
                                    const juce::String& caption, const juce::StringArray& names)
{
    box = new juce::ComboBox(boxName);
    addAndMakeVisible(box);
    auto* captionLabel = new juce::Label(juce::String(), caption);
    addAndMakeVisible(captionLabel);
    captionLabel->attachToComponent(box, true);
    captionLabel->setColour(juce::Label::textColourId, captionColour);
    fillDeviceBox(*box, names);
    box->addListener(this);
    box->setColour(juce::ComboBox::buttonColourId, controlColour);
}

// Ids start at 1 because a ComboBox keeps 0 for "nothing selected": names A and B get ids 1 and 2,
// at item indexes 0 and 1. The item index thus equals the position in `names`, which
// openPortsForRun relies on. The first entry becomes the choice; with no names, the selected index
// is -1.
void MainComponent::fillDeviceBox(juce::ComboBox& box, const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
        box.addItem(names[i], i + 1);
    box.setSelectedId(1, juce::sendNotificationAsync);
}

MainComponent::~MainComponent()
{
    // Both workers obey the panel's stop; each is waited for, never killed: a killed thread could
    // hold the message-thread lock or a MIDI port.
    raiseStop();
    waitForWorker(*this);
    waitForWorker(checkVersionThread);

    // Only after both workers have ended, since a running one may still be using the ports.
    engine.link().closePorts();

    progressBar->setLookAndFeel(nullptr);
    // Frees the widgets made with new, captions included. The looks and `progress` are members and
    // outlive this body, so no widget is left pointing at a destroyed one.
    deleteAllChildren();
}

void MainComponent::raiseStop()
{
    // Raised before the gate is taken: a send that waits on a device taking nothing sees the stop
    // and gives up, so it cannot hold the gate, and with it the closing window, for long.
    signalThreadShouldExit();
    checkVersionThread.signalThreadShouldExit();
    engine.link().waitForSendToEnd();
}

// Returns only once the thread has ended, at once if it isn't running; -1 waits without limit.
// Call raiseStop() first: a worker waiting for the message-thread lock gives up only when its stop
// is signalled, and otherwise both threads would wait for each other.
void MainComponent::waitForWorker(juce::Thread& worker)
{
    if (!worker.waitForThreadToExit(2000))
        worker.waitForThreadToExit(-1);
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(panelColour);
}

// Fixed places for the 500 by 210 panel. The boxes and "Rescan Device" share the right edge 476
// (120 + 356 and 356 + 120), and the hint ends at 346, 10 pixels before that button.
void MainComponent::resized()
{
    inputDeviceBox->setBounds(120, 15, 356, 24);
    outputDeviceBox->setBounds(120, 45, 356, 24);
    rescanButton->setBounds(356, 75, 120, 24);
    stepLabel->setBounds(30, 103, 100, 24);
    byteCountLabel->setBounds(380, 103, 100, 24);
    progressBar->setBounds(30, 130, 450, 24);
    versionCheckButton->setBounds(30, 170, 100, 24);
    executeButton->setBounds(365, 170, 50, 24);
    exitButton->setBounds(425, 170, 50, 24);
    // The free row left of "Rescan Device", the button the hint asks for.
    noDeviceHint->setBounds(30, 75, 316, 24);
}

// The choice isn't stored here; startWorkerFromButton reads it from the boxes when a run starts.
void MainComponent::comboBoxChanged(juce::ComboBox*)
{
    repaint();
}

void MainComponent::buttonClicked(juce::Button* button)
{
    if (button == exitButton)
    {
        // Only asks the application to end; the workers are stopped later, in the destructor.
        juce::JUCEApplication::quit();
    }
    else if (button == executeButton || button == versionCheckButton)
    {
        startWorkerFromButton(button);
    }
    else if (button == rescanButton)
    {
        updateMIDIDeviceList();
        // Must follow the rescan, because haveBothLists() looks at the names just read.
        controls.listsRescanned(haveBothLists());
        showControls();
    }
}

void MainComponent::startWorkerFromButton(juce::Button* button)
{
    // A worker gives the buttons back as its last step, a moment before its thread has ended; a
    // press in that moment waits for the end so that the new run really starts.
    auto& worker = button == executeButton ? static_cast<juce::Thread&>(*this)
                                           : static_cast<juce::Thread&>(checkVersionThread);
    if (!worker.waitForThreadToExit(1000))
        return;

    if (const char* failure =
            openPortsForRun(engine.link(), seams.midi, inputDeviceBox->getSelectedItemIndex(),
                            outputDeviceBox->getSelectedItemIndex()))
    {
        engine.link().showError(failure, NoticeKind::portNotOpened);
        return;
    }

    controls.workerStarted(button == executeButton ? PanelControls::Worker::update
                                                   : PanelControls::Worker::versionCheck);
    showControls();
    if (button == executeButton)
        startThread();
    else
        checkVersionThread.startThread();
}

bool MainComponent::haveBothLists() const
{
    return !inputDeviceNames.isEmpty() && !outputDeviceNames.isEmpty();
}

void MainComponent::showControls()
{
    inputDeviceBox->setEnabled(controls.inputList);
    outputDeviceBox->setEnabled(controls.outputList);
    rescanButton->setEnabled(controls.rescan);
    versionCheckButton->setEnabled(controls.versionCheck);
    executeButton->setEnabled(controls.execute);
    exitButton->setEnabled(controls.exit);
    noDeviceHint->setVisible(controls.noDeviceHint);
}

// Waiting for the lock ends when this thread is told to stop. The text is then dropped, which lets
// the destructor, waiting on the message thread, see the worker finish.
void MainComponent::setLabelText(juce::Label& label, const juce::String& text)
{
    const juce::MessageManagerLock lock(this);
    if (lock.lockWasGained())
        label.setText(text, juce::dontSendNotification);
}

// The boxes are emptied first because fillDeviceBox() only appends, with ids from 1 again. An
// earlier choice isn't kept: the first entry of each new list is selected.
void MainComponent::updateMIDIDeviceList()
{
    inputDeviceNames.clear();
    outputDeviceNames.clear();
    inputDeviceBox->clear(juce::sendNotificationAsync);
    outputDeviceBox->clear(juce::sendNotificationAsync);
    inputDeviceNames = seams.midi.getInputNames();
    fillDeviceBox(*inputDeviceBox, inputDeviceNames);
    outputDeviceNames = seams.midi.getOutputNames();
    fillDeviceBox(*outputDeviceBox, outputDeviceNames);
}

// Changes the exit button alone; the other controls keep their state.
void MainComponent::setExitButtonStatus(unsigned char status)
{
    const juce::MessageManagerLock lock(this);
    if (!lock.lockWasGained())
        return;
    controls.exit = status != 0;
    showControls();
}

void MainComponent::setAllButtonStatus(unsigned char status)
{
    const juce::MessageManagerLock lock(this);
    if (!lock.lockWasGained())
        return;
    controls.execute = controls.exit = controls.rescan = controls.versionCheck = status != 0;
    showControls();
}
