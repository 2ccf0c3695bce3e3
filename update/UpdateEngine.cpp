#include "update/UpdateEngine.h"

#include "device/DeviceFirmData.h"

UpdateEngine::UpdateEngine(Sleeper& sleeperToUse, std::function<bool()> stopToObey,
                           UpdateListener& listenerToTell)
    : sleeper(sleeperToUse), stopRaised(std::move(stopToObey)), listener(listenerToTell),
      sendBuffer(static_cast<size_t>(DeviceFirmData::getSizeSendbuffer()))
{
}

UpdateEngine::~UpdateEngine()
{
    closePorts();
}

UpdateEngine::PortsOpened UpdateEngine::openPorts(MidiPortSystem& midi, int input, int output)
{
    if (midiInput != nullptr)
    {
        midiInput->stop();
        midiInput.reset();
    }
    midiInput = midi.openInput(input, *this);
    if (midiInput == nullptr)
        return PortsOpened::inputFailed;
    midiInput->start();

    midiOutput.reset();
    midiOutput = midi.openOutput(output);
    return midiOutput == nullptr ? PortsOpened::outputFailed : PortsOpened::both;
}

void UpdateEngine::closePorts()
{
    if (midiInput != nullptr)
    {
        midiInput->stop();
        midiInput.reset();
    }
    midiOutput.reset();
}

void UpdateEngine::waitForSendToEnd()
{
    const std::lock_guard gate(sendGate);
}

void UpdateEngine::showError(const char* text, NoticeKind kind)
{
    if (!shouldExit())
        listener.noticeShown({NoticeIcon::warning, "ERROR", text, kind});
}

void UpdateEngine::showInfo(const char* title, const std::string& text, NoticeKind kind)
{
    if (!shouldExit())
        listener.noticeShown({NoticeIcon::information, title, text, kind});
}
