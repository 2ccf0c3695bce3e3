#pragma once

#include "platform/MidiPorts.h"
#include "platform/SysExAssembler.h"
#include "platform/windows/WinMmIn.h"

#include <array>
#include <atomic>
#include <memory>

// An input that reads a WinMM MIDI device into buffers of its own. Each buffer the driver hands
// back is read and then given back to the driver on its own. JUCE's Windows input instead gives
// back every buffer marked done whenever any message arrives: a buffer that the driver has filled
// and marked done but not yet reported is emptied that way, and the message in it is lost (a
// device's reply that arrives while the reply before it is still being handled). Windows only.
class WinMmMidiInput : public MidiInputPort
{
public:
    static constexpr std::size_t bufferCount = 16;
    static constexpr std::size_t bufferBytes = 1024;

    // Null when the device cannot be opened (missing, or held by another program).
    static std::unique_ptr<WinMmMidiInput> open(UINT deviceId, MidiInputPortCallback& callback,
                                                const WinMmIn& winMm = shippingWinMmIn());
    ~WinMmMidiInput() override;

    void start() override;
    void stop() override;

private:
    struct Buffer
    {
        MIDIHDR header{};
        std::array<char, bufferBytes> bytes{};
    };

    WinMmMidiInput(const WinMmIn& functions, MidiInputPortCallback& target);

    static void CALLBACK driverCallback(HMIDIIN handle, UINT message, DWORD_PTR key,
                                        DWORD_PTR first, DWORD_PTR second);
    void handleShortMessage(DWORD packed);
    void handleBuffer(MIDIHDR* header, bool complete);
    void deliver(const juce::MidiMessage& message);
    bool prepareBuffers();
    void giveBackToDriver(MIDIHDR& header);
    void unprepareBuffers();

    const WinMmIn& winMm;
    MidiInputPortCallback& callback;
    HMIDIIN handle = nullptr;
    // Apart from the input, so that a driver that keeps a buffer can be left all of them.
    std::unique_ptr<std::array<Buffer, bufferCount>> buffers;
    // The driver's callbacks name the input by this key (see the .cpp file).
    DWORD_PTR key = 0;
    std::atomic<bool> running{false};
    bool started = false;
    // Joins the pieces of a message that spans buffers; used only on the driver's thread.
    SysExAssembler sysEx;
};
