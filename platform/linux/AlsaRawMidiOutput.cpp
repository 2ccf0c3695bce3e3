#include "platform/linux/AlsaRawMidiOutput.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>
#include <vector>

namespace
{
// Asks for a buffer of `bytes`; the kernel's default stays when it refuses.
void resizeKernelBuffer(snd_rawmidi_t* output, size_t bytes)
{
    snd_rawmidi_params_t* params = nullptr;
    snd_rawmidi_params_alloca(&params);
    if (snd_rawmidi_params_current(output, params) == 0 &&
        snd_rawmidi_params_set_buffer_size(output, params, bytes) == 0)
        snd_rawmidi_params(output, params);
}

size_t kernelBufferSize(snd_rawmidi_t* output)
{
    snd_rawmidi_params_t* params = nullptr;
    if (snd_rawmidi_params_malloc(&params) < 0)
        return 0;
    size_t size = 0;
    if (snd_rawmidi_params_current(output, params) == 0)
        size = snd_rawmidi_params_get_buffer_size(params);
    snd_rawmidi_params_free(params);
    return size;
}
} // namespace

std::unique_ptr<AlsaRawMidiOutput> AlsaRawMidiOutput::open(const std::string& deviceName)
{
    // Without blocking: opening a device that another program holds fails at once instead of
    // waiting for it, and a write returns when the device has no room.
    snd_rawmidi_t* output = nullptr;
    if (snd_rawmidi_open(nullptr, &output, deviceName.c_str(), SND_RAWMIDI_NONBLOCK) < 0)
        return nullptr;
    resizeKernelBuffer(output, kernelBufferBytes);
    return std::unique_ptr<AlsaRawMidiOutput>(new AlsaRawMidiOutput(output));
}

AlsaRawMidiOutput::AlsaRawMidiOutput(snd_rawmidi_t* openOutput)
    : output(openOutput), bufferSize(kernelBufferSize(openOutput)),
      stallContext{stallLimits, [] { return juce::Thread::currentThreadShouldExit(); }}
{
}

AlsaRawMidiOutput::~AlsaRawMidiOutput()
{
    // The last message may still sit in the kernel's buffer; let it reach the device, unless the
    // device has stopped taking bytes. Closing would otherwise wait on such a device for seconds.
    if (failed || !drainOrGiveUp(*this, stallContext))
        snd_rawmidi_drop(output);
    snd_rawmidi_close(output);
}

void AlsaRawMidiOutput::sendMessageNow(const juce::MidiMessage& message)
{
    write(message.getRawData(), static_cast<size_t>(message.getRawDataSize()));
}

bool AlsaRawMidiOutput::write(const unsigned char* bytes, size_t length)
{
    if (!failed && !writeAllOrGiveUp(*this, bytes, length, stallContext))
        failed = true;
    return !failed;
}

long AlsaRawMidiOutput::tryWrite(const unsigned char* bytes, size_t length)
{
    const auto written = snd_rawmidi_write(output, bytes, length);
    if (written == -EAGAIN || written == -EINTR)
        return 0;
    return written;
}

size_t AlsaRawMidiOutput::bytesPending()
{
    snd_rawmidi_status_t* status = nullptr;
    if (snd_rawmidi_status_malloc(&status) < 0)
        return 0;
    size_t pending = 0;
    if (snd_rawmidi_status(output, status) == 0)
    {
        const size_t room = snd_rawmidi_status_get_avail(status);
        pending = room < bufferSize ? bufferSize - room : 0;
    }
    snd_rawmidi_status_free(status);
    return pending;
}

void AlsaRawMidiOutput::waitForRoom(std::chrono::milliseconds longest)
{
    std::vector<pollfd> descriptors(
        static_cast<size_t>(juce::jmax(0, snd_rawmidi_poll_descriptors_count(output))));
    const int count = snd_rawmidi_poll_descriptors(output, descriptors.data(),
                                                   static_cast<unsigned int>(descriptors.size()));
    if (count <= 0)
    {
        stallContext.sleep(longest);
        return;
    }
    ::poll(descriptors.data(), static_cast<nfds_t>(count), static_cast<int>(longest.count()));
}
