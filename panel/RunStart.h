#pragma once

#include "device/DeviceLink.h"

// Opens the ports a run needs, the input first. Returns the text of the "ERROR" box to show when
// one cannot be opened (the run must not start then), or null when both are open.
const char* openPortsForRun(DeviceLink& link, MidiPortSystem& midi, int input, int output);
