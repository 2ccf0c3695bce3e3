#pragma once

// One exit code per kind of outcome; `qtr4-cli --help` and the man page list them.
namespace ExitCode
{
inline constexpr int done = 0; // updated, nothing to do, versions read, ports listed
inline constexpr int usage = 2;
inline constexpr int noPort = 3; // none or several ports match, or a port cannot be opened
inline constexpr int wrongDevice = 4;
inline constexpr int notInVersionUpMode = 5;
inline constexpr int timeOut = 6;
inline constexpr int transferError = 7;
inline constexpr int interrupted = 8;
inline constexpr int declined = 9; // the plan was not confirmed
} // namespace ExitCode
