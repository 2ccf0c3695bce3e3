#pragma once

#include "device/DeviceFirmData.h"
#include "panel/PanelControls.h"
#include "platform/Seams.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/ProgressBarLookAndFeel.h"
#include "ui/QuietProgressBar.h"
#include "update/CheckVersionThread.h"
#include "update/UpdateEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace testSupport
{
class MainComponentProbe;
}

// The updater's panel: its controls, the engine that does the work, and both workers. Its own
// thread is the update worker. It shows what the engine reports with its labels, progress bar
// and message boxes.
class MainComponent : public juce::Component,
                      public juce::Thread,
                      public juce::ComboBox::Listener,
                      public juce::Button::Listener,
                      private UpdateListener
{
public:
    static constexpr int imageCount = UpdateEngine::imageCount;

    MainComponent();
    explicit MainComponent(const Seams& seams);
    ~MainComponent() override;

    // ui/
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void updateMIDIDeviceList();
    void setExitButtonStatus(unsigned char status);
    void setAllButtonStatus(unsigned char status);

    void run() override;

    // The stop that every exchange of both workers obeys.
    bool shouldExit() const { return threadShouldExit(); }

    // Read access for whoever drives the panel from outside (tests, the demo build).
    juce::ComboBox* getInputDeviceBox() const { return inputDeviceBox; }
    juce::ComboBox* getOutputDeviceBox() const { return outputDeviceBox; }
    juce::TextButton* getExecuteButton() const { return executeButton; }
    juce::TextButton* getExitButton() const { return exitButton; }
    juce::TextButton* getRescanButton() const { return rescanButton; }
    juce::TextButton* getVersionCheckButton() const { return versionCheckButton; }
    juce::ProgressBar* getProgressBar() const { return progressBar; }
    juce::Label* getByteCountLabel() const { return byteCountLabel; }
    juce::Label* getStepLabel() const { return stepLabel; }
    juce::Label* getNoDeviceHint() const { return noDeviceHint; }
    double getProgress() const { return progress; }
    const juce::MemoryBlock& getImage(int slot) const { return engine.images().getImage(slot); }
    bool hasOpenInput() const { return engine.link().input() != nullptr; }
    bool isCheckVersionRunning() const { return checkVersionThread.isThreadRunning(); }

private:
    // Tests reach the engine's own steps, the link and its state through it; a front cannot.
    friend class testSupport::MainComponentProbe;

    void buildDeviceList(juce::ComboBox*& box, const juce::String& boxName,
                         const juce::String& caption, const juce::StringArray& names);
    void fillDeviceBox(juce::ComboBox& box, const juce::StringArray& names);
    void startWorkerFromButton(juce::Button* button);
    bool haveBothLists() const;
    // Sets every control's enabled state, and the hint's visibility, from `controls`; on the
    // message thread or under its lock.
    void showControls();
    void raiseStop();
    static void waitForWorker(juce::Thread& worker);
    // Sets a label from a worker under the message-thread lock; gives up once the stop is raised.
    void setLabelText(juce::Label& label, const juce::String& text);

    // What the engine reports.
    void stepStarted(const UpdateStep& step) override;
    void stepsCompleted() override;
    void bytesWritten(int32_t done, int32_t total) override;
    void noticeShown(const Notice& notice) override;
    // The window always goes on: its person agreed by pressing "Execute".
    bool approveUpdate(const UpdatePlan& plan) override;
    // Gives back what the run's end leaves usable, from a worker under the message-thread lock.
    void runEnded(PanelControls::Worker worker, RunOutcome outcome);

    Seams seams;

    juce::ComboBox* inputDeviceBox = nullptr;
    juce::ComboBox* outputDeviceBox = nullptr;
    juce::TextButton* executeButton = nullptr;
    juce::TextButton* exitButton = nullptr;
    juce::TextButton* rescanButton = nullptr;
    juce::TextButton* versionCheckButton = nullptr;
    juce::ProgressBar* progressBar = nullptr;
    double progress = 0.0;
    juce::StringArray inputDeviceNames;
    juce::StringArray outputDeviceNames;
    juce::Label* byteCountLabel = nullptr;
    juce::Label* stepLabel = nullptr;
    ProgressBarLookAndFeel progressLook;
    ButtonLookAndFeel buttonLook;
    // Says why "Execute" and "Version Check" are disabled while a device list is empty.
    juce::Label* noDeviceHint = nullptr;
    PanelControls controls;
    // After the controls: its reports reach them.
    UpdateEngine engine;
    CheckVersionThread checkVersionThread{
        engine,
        [this](RunOutcome outcome) { runEnded(PanelControls::Worker::versionCheck, outcome); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
