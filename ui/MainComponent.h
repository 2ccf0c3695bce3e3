#pragma once

#include "device/DeviceFirmData.h"
#include "platform/Seams.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/ProgressBarLookAndFeel.h"
#include "ui/QuietProgressBar.h"
#include "update/CheckVersionThread.h"
#include "update/RomProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace testSupport
{
class MainComponentProbe;
}

// The updater's panel and the one owner of its state: controls, MIDI ports, link state, send
// buffer, images, update plan and both workers. Its own thread is the update worker.
// Members are defined in the folder of the subsystem they belong to.
class MainComponent : public juce::Component,
                      public juce::Thread,
                      public juce::ComboBox::Listener,
                      public juce::Button::Listener,
                      public MidiInputPortCallback
{
public:
    static constexpr int imageCount = 5;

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

    // device/
    void handleIncomingMidiMessage(MidiInputPort* source,
                                   const juce::MidiMessage& message) override;
    int createCodePacketMessage(unsigned int address, int length, unsigned char* payload);
    void createRomEraseMessage(unsigned int address, unsigned int size);
    void createDirectReadMessage(unsigned int address, unsigned int size);
    bool sendAndWaitReply(const void* body, int length, int pollLimit);
    int checkID();
    int getDeviceVersion(int region, unsigned char* tag);
    unsigned int Convert7to32(unsigned char* bytes);

    // firmware/
    int getRomVersion(int region, unsigned char* tag);

    // update/
    int createRomProcessList();
    void run() override;
    int romProcedure();
    int update_RomErase(unsigned int address, unsigned int size);
    int update_RomWrite(unsigned int address, unsigned int, unsigned char* data,
                        unsigned int dataSize);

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
    const juce::MemoryBlock& getImage(int slot) const { return images[static_cast<size_t>(slot)]; }
    bool hasOpenInput() const { return midiInput != nullptr; }
    bool isCheckVersionRunning() const { return checkVersionThread.isThreadRunning(); }

private:
    friend class CheckVersionThread;
    friend class testSupport::MainComponentProbe; // tests reach the link state through it

    void buildDeviceList(juce::ComboBox*& box, const juce::String& boxName,
                         const juce::String& caption, const juce::StringArray& names);
    void fillDeviceBox(juce::ComboBox& box, const juce::StringArray& names);
    void startWorkerFromButton(juce::Button* button);
    void sendRequest(const void* body, int length);
    void raiseStop();
    static void waitForWorker(juce::Thread& worker);
    void loadImages();
    // Boxes are not shown once the stop is raised: the message thread may be waiting for us.
    void showError(const juce::String& text);
    void showInfo(const juce::String& title, const juce::String& text);
    // Sets a label from a worker under the message-thread lock; gives up once the stop is raised.
    void setLabelText(juce::Label& label, const juce::String& text);

    enum class ExchangeOutcome
    {
        accepted,
        stopped,
        failed // after its error box
    };
    // One request sent up to the device's number of attempts: `writeBody` fills the send buffer
    // before each attempt and returns the body's length (negative when it cannot be built).
    ExchangeOutcome sendWithAttempts(const std::function<int()>& writeBody, int pollLimit,
                                     const juce::String& timeOutText);
    void writeUpdateCommand(unsigned char command);

    void updateDevice();
    int erasePass(unsigned int address, unsigned int size);
    ExchangeOutcome writeChunk(unsigned int address, unsigned char* data);
    void showWriteProgress();

    Seams seams;

    juce::ComboBox* inputDeviceBox = nullptr;
    juce::ComboBox* outputDeviceBox = nullptr;
    juce::TextButton* executeButton = nullptr;
    juce::TextButton* exitButton = nullptr;
    juce::TextButton* rescanButton = nullptr;
    juce::TextButton* versionCheckButton = nullptr;
    juce::ProgressBar* progressBar = nullptr;
    std::unique_ptr<MidiInputPort> midiInput;
    std::unique_ptr<MidiOutputPort> midiOutput;
    double progress = 0.0;
    juce::StringArray inputDeviceNames;
    juce::StringArray outputDeviceNames;
    juce::Label* byteCountLabel = nullptr;
    juce::Label* stepLabel = nullptr;
    int32_t lastResult = 0;
    std::atomic<int32_t> replyStatus{0};
    int32_t packetSize = 0;
    int32_t chunkSize = 0;
    int32_t chunkOffset = 0;
    int32_t totalBytes = 0;
    int32_t doneBytes = 0;
    ProgressBarLookAndFeel progressLook;
    ButtonLookAndFeel buttonLook;
    // Says why "Execute" and "Version Check" are disabled while a device list is empty.
    juce::Label* noDeviceHint = nullptr;
    // Written by the decoder on the MIDI thread and read by the workers: atomic, so that a late
    // reply can never tear it.
    std::atomic<int32_t> deviceId{0};
    std::unique_ptr<unsigned char[]> sendBuffer;
    std::array<juce::MemoryBlock, imageCount> images;
    juce::Array<_RomProcess> processList;
    std::array<uint8_t, imageCount> imageLoaded{1, 1, 1, 1, 1};
    CheckVersionThread checkVersionThread;
    // Held while a frame is sent and while the stop is raised; see sendRequest().
    std::mutex sendGate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
