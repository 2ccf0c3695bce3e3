#pragma once

#include "bench/OlderFirmwareDevice.h"
#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/RealTimeClock.h"
#include "emulator/transport/VirtualDeviceLink.h"
#include "emulator/transport/VirtualMidiPorts.h"

#include <chrono>
#include <memory>
#include <optional>

// The emulated QTR-4 the whole-update figures run against, behind in-process virtual MIDI ports:
// every region holds older firmware. With a timing model its clock runs in real time, in ticks
// finer than the 1 ms poll; without one it answers at once.
class BenchDevice
{
public:
    explicit BenchDevice(const std::optional<emulator::TimingModel>& timing)
        : device(olderFirmwareEverywhere())
    {
        emulator::connectToVirtualPorts(device, ports);
        if (timing)
        {
            device.setTiming(*timing);
            clock = std::make_unique<emulator::RealTimeClock>(device, clockTick);
        }
    }

    emulator::VirtualMidiPorts ports;
    emulator::EmulatedDevice device;

private:
    static constexpr auto clockTick = std::chrono::microseconds(100);
    // Declared last, so that it stops before the device it drives goes.
    std::unique_ptr<emulator::RealTimeClock> clock;
};
