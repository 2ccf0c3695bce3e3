#pragma once

#include "emulator/lib/EmulatedDevice.h"

// A QTR-4 whose every region holds older firmware, so that an update rewrites all five regions.
inline emulator::DeviceSettings olderFirmwareEverywhere()
{
    emulator::DeviceSettings settings;
    for (auto& [region, tag] : settings.factoryTags)
        tag = emulator::versionTag("0.01");
    return settings;
}

// Every request the device has answered or refused.
inline int exchangesSeen(const emulator::EmulatedDevice& device)
{
    int total = 0;
    for (const int requests : device.counters().requests)
        total += requests;
    return total;
}
