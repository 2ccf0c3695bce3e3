/*
 * Reports the CPU time, context switches and peak memory of the running process itself, as totals
 * since it started.
 */
#include "bench/ProcessMeters.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace processMeters
{
namespace
{
std::chrono::microseconds toMicroseconds(const timeval& t)
{
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
}
} // namespace

std::chrono::microseconds cpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return toMicroseconds(usage.ru_utime) + toMicroseconds(usage.ru_stime);
}

std::optional<long> contextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    // Each pass takes the first word of a line and drops the rest; the number after "VmHWM:" is
    // already in KiB, so it needs no conversion.
    while (status >> key)
    {
        if (key == "VmHWM:")
        {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}
} // namespace processMeters
