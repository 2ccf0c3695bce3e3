#pragma once

#include "platform/windows/WinMmSystem.h"

#include <chrono>
#include <functional>

// Unprepares a MIDI header that the driver has handed back, or has been reset to hand back. One
// that still says it is playing is asked again a few times, 10 ms apart (`wait`). False when the
// driver keeps it: its buffer must then outlive the port rather than be freed under the driver.
bool unprepareOnceLetGo(const std::function<MMRESULT()>& unprepare,
                        const std::function<void(std::chrono::milliseconds)>& wait);
