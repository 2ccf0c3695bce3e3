#pragma once

#include "emulator/lib/DeviceSettings.h"
#include "emulator/lib/EmulatedFlash.h"
#include "emulator/lib/ReplyFrames.h"
#include "emulator/lib/RequestFrames.h"

#include <chrono>
#include <vector>

namespace emulator
{
// What the device makes of one request: its reply and how long the flash work takes.
struct DeviceAnswer
{
    SysExFrame reply;
    std::chrono::microseconds work{0};
};

// What the flash has been through since power-on.
struct FlashActivity
{
    int erases = 0;
    int packetsProgrammed = 0;
    long long bytesProgrammed = 0;
};

// The device itself, with no link and no clock: update mode, flash and the checks a device
// makes before it changes its flash. A request is refused whole or carried out whole.
class DeviceModel
{
public:
    explicit DeviceModel(const DeviceSettings& settings);

    DeviceAnswer handle(RequestKind kind, FrameBytes frame);
    SysExFrame refusal(uint8_t status) const;

    void setVersionUpMode(bool on) { settings.versionUpMode = on; }
    void setTiming(const TimingModel& timing) { settings.timing = timing; }
    bool isUpdating() const { return updating; }
    const DeviceSettings& getSettings() const { return settings; }
    const EmulatedFlash& flash() const { return cells; }
    const EmulatedFlash& factoryFlash() const { return factory; }
    const FlashActivity& activity() const { return done; }
    // Start addresses of accepted code packets that wrote bytes not erased since the latest
    // begin-update.
    const std::vector<uint32_t>& strayWrites() const { return stray; }

private:
    DeviceAnswer identify() const;
    DeviceAnswer beginUpdate(FrameBytes frame);
    DeviceAnswer endUpdate(FrameBytes frame);
    DeviceAnswer erase(FrameBytes frame);
    DeviceAnswer program(FrameBytes frame);
    DeviceAnswer directRead(FrameBytes frame) const;
    DeviceAnswer answer(uint8_t status, std::chrono::microseconds work = {}) const;
    // The status for a flash-changing range that cannot be used, or `done`.
    static uint8_t rangeStatus(uint32_t address, uint64_t length);
    bool erasedThisUpdate(uint32_t address, uint32_t length) const;

    DeviceSettings settings;
    EmulatedFlash factory;
    EmulatedFlash cells;
    bool updating = false;
    std::vector<bool> erasedSinceBegin;
    std::vector<uint32_t> stray;
    FlashActivity done;
};
} // namespace emulator
