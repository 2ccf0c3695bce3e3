#pragma once

#include <chrono>
#include <optional>

// What the process has used so far, as the kernel counts it. Each system's implementation lives
// in bench/<system>/ and is chosen by the build.
namespace processMeters
{
// User and system CPU time of every thread of the process.
std::chrono::microseconds cpuTime();

// Voluntary and involuntary context switches of every thread: each is a wake-up or a preemption.
// Empty where the system does not count them for a process.
std::optional<long> contextSwitches();

// The peak resident set (VmHWM on Linux, the peak working set on Windows) in KiB; -1 when the
// system does not report it.
long peakResidentKiB();
} // namespace processMeters
