#include "platform/windows/WinMmMidiInput.h"

#include "platform/windows/UnprepareOnceLetGo.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace
{
double nowInSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// The driver may call back late, from its own thread, for an input that has since closed (a
// notice queued before the close). It therefore gets a key rather than the input's address, and
// finds the input here while the input is open. Deliveries hold the lock, so that an input can
// wait for the one in progress and then be sure that no other will reach it.
std::mutex liveInputsLock;
std::map<DWORD_PTR, WinMmMidiInput*> liveInputs;
DWORD_PTR lastKey = 0;
} // namespace

std::unique_ptr<WinMmMidiInput> WinMmMidiInput::open(UINT deviceId, MidiInputPortCallback& callback,
                                                     const WinMmIn& winMm)
{
    std::unique_ptr<WinMmMidiInput> input(new WinMmMidiInput(winMm, callback));
    if (winMm.open(&input->handle, deviceId, reinterpret_cast<DWORD_PTR>(&driverCallback),
                   input->key) != MMSYSERR_NOERROR)
    {
        input->handle = nullptr;
        return nullptr;
    }
    if (!input->prepareBuffers())
        return nullptr;
    return input;
}

WinMmMidiInput::WinMmMidiInput(const WinMmIn& functions, MidiInputPortCallback& target)
    : winMm(functions), callback(target),
      buffers(std::make_unique<std::array<Buffer, bufferCount>>()),
      sysEx(
          [this](const std::vector<uint8_t>& whole) {
              deliver(
                  juce::MidiMessage(whole.data(), static_cast<int>(whole.size()), nowInSeconds()));
          })
{
    const std::lock_guard lock(liveInputsLock);
    key = ++lastKey;
    liveInputs[key] = this;
}

WinMmMidiInput::~WinMmMidiInput()
{
    if (handle != nullptr)
        stop();
    {
        const std::lock_guard lock(liveInputsLock);
        liveInputs.erase(key);
    }
    if (handle == nullptr)
        return;
    unprepareBuffers();
    winMm.close(handle);
}

bool WinMmMidiInput::prepareBuffers()
{
    for (auto& buffer : *buffers)
    {
        buffer.header.lpData = buffer.bytes.data();
        buffer.header.dwBufferLength = static_cast<DWORD>(buffer.bytes.size());
        if (winMm.prepareHeader(handle, &buffer.header) != MMSYSERR_NOERROR)
            return false;
    }
    return true;
}

void WinMmMidiInput::start()
{
    if (started)
        return;
    for (auto& buffer : *buffers)
        if ((buffer.header.dwFlags & MHDR_INQUEUE) == 0)
            giveBackToDriver(buffer.header);
    running = true;
    if (winMm.start(handle) != MMSYSERR_NOERROR)
    {
        running = false;
        winMm.reset(handle);
        return;
    }
    started = true;
}

void WinMmMidiInput::stop()
{
    if (!started)
        return;
    started = false;
    running = false;
    winMm.stop(handle);
    // Hands every buffer back, each reported as done; none is given back again while stopped.
    winMm.reset(handle);
    // A message that the driver's thread was handing on when the flag fell is finished first.
    const std::lock_guard wait(liveInputsLock);
    sysEx.discard();
}

void CALLBACK WinMmMidiInput::driverCallback(HMIDIIN, UINT message, DWORD_PTR key, DWORD_PTR first,
                                             DWORD_PTR)
{
    const std::lock_guard lock(liveInputsLock);
    const auto found = liveInputs.find(key);
    if (found == liveInputs.end() || !found->second->running)
        return;
    auto& input = *found->second;
    switch (message)
    {
    case MIM_DATA:
        input.handleShortMessage(static_cast<DWORD>(first));
        break;
    case MIM_LONGDATA:
        input.handleBuffer(reinterpret_cast<MIDIHDR*>(first), true);
        break;
    case MIM_LONGERROR:
        input.handleBuffer(reinterpret_cast<MIDIHDR*>(first), false);
        break;
    default:
        break;
    }
}

void WinMmMidiInput::handleShortMessage(DWORD packed)
{
    const uint8_t bytes[] = {static_cast<uint8_t>(packed & 0xFF),
                             static_cast<uint8_t>((packed >> 8) & 0xFF),
                             static_cast<uint8_t>((packed >> 16) & 0xFF)};
    if (bytes[0] < 0x80 || bytes[0] == 0xF0 || bytes[0] == 0xF7)
        return;
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte(bytes[0]);
    deliver(juce::MidiMessage(bytes, length, nowInSeconds()));
}

void WinMmMidiInput::handleBuffer(MIDIHDR* header, bool complete)
{
    if (complete)
    {
        sysEx.feed(reinterpret_cast<const uint8_t*>(header->lpData), header->dwBytesRecorded);
    }
    else
    {
        sysEx.discard();
    }
    // Only the buffer just read goes back: any other may hold a message not yet reported.
    giveBackToDriver(*header);
}

void WinMmMidiInput::deliver(const juce::MidiMessage& message)
{
    callback.handleIncomingMidiMessage(this, message);
}

void WinMmMidiInput::giveBackToDriver(MIDIHDR& header)
{
    header.dwBytesRecorded = 0;
    winMm.addBuffer(handle, &header);
}

void WinMmMidiInput::unprepareBuffers()
{
    for (auto& buffer : *buffers)
    {
        if ((buffer.header.dwFlags & MHDR_PREPARED) == 0)
            continue;
        const bool letGo = unprepareOnceLetGo(
            [this, &buffer] { return winMm.unprepareHeader(handle, &buffer.header); },
            [](std::chrono::milliseconds span)
            { juce::Thread::sleep(static_cast<int>(span.count())); });
        if (!letGo)
        {
            // The driver still holds it: the buffers outlive this input.
            static_cast<void>(buffers.release());
            return;
        }
    }
}
