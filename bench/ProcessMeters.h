#pragma once

#include <chrono>

// What the process has used so far, as the kernel counts it.
namespace processMeters
{
// User and system CPU time of every thread of the process.
std::chrono::microseconds cpuTime();

// Voluntary and involuntary context switches of every thread: each is a wake-up or a preemption.
long contextSwitches();

// The peak resident set (VmHWM) in KiB; -1 when the kernel does not report it.
long peakResidentKiB();
} // namespace processMeters
