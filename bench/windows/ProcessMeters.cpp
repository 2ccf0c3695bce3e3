#include "bench/ProcessMeters.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace processMeters
{
namespace
{
// FILETIME spans count 100 ns steps.
std::chrono::microseconds toMicroseconds(const FILETIME& t)
{
    ULARGE_INTEGER steps{};
    steps.LowPart = t.dwLowDateTime;
    steps.HighPart = t.dwHighDateTime;
    return std::chrono::microseconds(static_cast<long long>(steps.QuadPart / 10));
}
} // namespace

std::chrono::microseconds cpuTime()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return std::chrono::microseconds(0);
    return toMicroseconds(kernel) + toMicroseconds(user);
}

std::optional<long> contextSwitches()
{
    // Windows counts context switches per thread only, through performance counters or an
    // undocumented call; no figure is better than a guessed one.
    return std::nullopt;
}

long peakResidentKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}
} // namespace processMeters
