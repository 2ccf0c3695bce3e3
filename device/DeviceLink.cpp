#include "device/DeviceLink.h"

#include "device/DeviceFirmData.h"
#include "device/LinkNoticeTexts.h"

DeviceLink::DeviceLink(Sleeper& sleeperToUse, std::function<bool()> stopToObey,
                       LinkListener& listenerToTell)
    : sleeper(sleeperToUse), stopRaised(std::move(stopToObey)), listener(listenerToTell),
      sendBuffer(static_cast<size_t>(DeviceFirmData::getSizeSendbuffer()))
{
}

DeviceLink::~DeviceLink()
{
    closePorts();
}

DeviceLink::PortsOpened DeviceLink::openPorts(MidiPortSystem& midi, int input, int output)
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
    forgiveOwedReplies();

    midiOutput.reset();
    midiOutput = midi.openOutput(output);
    return midiOutput == nullptr ? PortsOpened::outputFailed : PortsOpened::both;
}

void DeviceLink::closePorts()
{
    if (midiInput != nullptr)
    {
        midiInput->stop();
        midiInput.reset();
    }
    midiOutput.reset();
}

void DeviceLink::waitForSendToEnd()
{
    // Taking the gate waits for the send that holds it. The stop must be raised first, or a new
    // send could begin right after this returns.
    const std::lock_guard gate(sendGate);
}

void DeviceLink::showError(const char* text, NoticeKind kind)
{
    if (!shouldExit())
        listener.noticeShown({NoticeIcon::warning, NoticeText::errorTitle, text, kind});
}

void DeviceLink::showInfo(const char* title, const std::string& text, NoticeKind kind)
{
    if (!shouldExit())
        listener.noticeShown({NoticeIcon::information, title, text, kind});
}
