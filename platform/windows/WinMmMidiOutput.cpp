#include "platform/windows/WinMmMidiOutput.h"

#include "platform/windows/UnprepareOnceLetGo.h"

#include <limits>
#include <vector>

namespace
{
// The driver sets MHDR_DONE from a thread of its own; a 4.7 kB message takes it tens of
// milliseconds on a USB-MIDI device.
constexpr std::chrono::milliseconds donePoll{1};
} // namespace

struct WinMmMidiOutput::Message
{
    MIDIHDR header{};
    std::vector<char> bytes;
};

StallContext WinMmMidiOutput::shippingStallContext()
{
    return {stallLimits, [] { return juce::Thread::currentThreadShouldExit(); }};
}

std::unique_ptr<WinMmMidiOutput> WinMmMidiOutput::open(UINT deviceId, const WinMm& winMm,
                                                       StallContext stallContext)
{
    HMIDIOUT handle = nullptr;
    if (winMm.open(&handle, deviceId) != MMSYSERR_NOERROR)
        return nullptr;
    return std::unique_ptr<WinMmMidiOutput>(
        new WinMmMidiOutput(winMm, handle, std::move(stallContext)));
}

WinMmMidiOutput::WinMmMidiOutput(const WinMm& functions, HMIDIOUT openHandle, StallContext context)
    : winMm(functions), handle(openHandle), stallContext(std::move(context))
{
}

WinMmMidiOutput::~WinMmMidiOutput()
{
    if (inDriver)
    {
        winMm.reset(handle);
        takeBackMessage();
    }
    winMm.close(handle);
    // A driver that never let the buffer go may still write to it: it is left to the process.
    if (inDriver)
        static_cast<void>(inDriver.release());
}

void WinMmMidiOutput::sendMessageNow(const juce::MidiMessage& message)
{
    write(message.getRawData(), static_cast<size_t>(message.getRawDataSize()));
}

bool WinMmMidiOutput::write(const unsigned char* bytes, size_t length)
{
    if (!failed && !send(bytes, length))
        failed = true;
    return !failed;
}

bool WinMmMidiOutput::send(const unsigned char* bytes, size_t length)
{
    if (length == 0)
        return true;
    if (length > std::numeric_limits<DWORD>::max())
        return false;
    // Short messages go the same way: one path, and one wait that a stop can end.
    auto message = std::make_unique<Message>();
    message->bytes.assign(bytes, bytes + length);
    auto& header = message->header;
    header.lpData = message->bytes.data();
    header.dwBufferLength = header.dwBytesRecorded = static_cast<DWORD>(length);
    if (winMm.prepareHeader(handle, &header) != MMSYSERR_NOERROR)
        return false;
    inDriver = std::move(message);

    if (winMm.longMsg(handle, &inDriver->header) != MMSYSERR_NOERROR)
    {
        takeBackMessage();
        return false;
    }
    const bool done = waitUntilNothingPendingOrGiveUp(
        [this] { return driverIsDone() ? size_t{0} : size_t{1}; }, donePoll, stallContext);
    if (!done)
        winMm.reset(handle);
    return takeBackMessage() && done;
}

bool WinMmMidiOutput::driverIsDone() const
{
    // Written by the driver's thread.
    return (static_cast<volatile const DWORD&>(inDriver->header.dwFlags) & MHDR_DONE) != 0;
}

bool WinMmMidiOutput::takeBackMessage()
{
    if (!unprepareOnceLetGo([this] { return winMm.unprepareHeader(handle, &inDriver->header); },
                            stallContext.sleep))
        return false;
    inDriver.reset();
    return true;
}
