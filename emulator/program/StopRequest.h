#pragma once

namespace emulator
{
// Blocks until SIGINT or SIGTERM arrives or, when `watchStdin` is set, standard input ends.
void waitForStopRequest(bool watchStdin);
} // namespace emulator
