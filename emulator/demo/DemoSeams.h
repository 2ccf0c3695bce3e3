#pragma once

#include "emulator/lib/EmulatedDevice.h"
#include "emulator/lib/EmulatorOptions.h"
#include "platform/Seams.h"

namespace emulator
{
// The shipping seams, except that the MIDI lists start with an emulated QTR-4 built from
// `options` (by default in Version-up mode, its regions holding older firmware than the shipped
// images). The first call builds them; they live as long as the process.
Seams demoSeams(const EmulatorOptions& options = {});

// The emulated device behind demoSeams(); null before the first call.
EmulatedDevice* demoDevice();
} // namespace emulator
