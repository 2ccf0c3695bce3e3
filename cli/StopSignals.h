#pragma once

// Ctrl+C and SIGTERM (on Windows the console's control events) ask the program to stop instead of
// ending it at once, so that the update stops as closing the window stops it.
namespace StopSignals
{
// Installs the handlers; called in main() before any thread starts.
void install();
bool requested();
} // namespace StopSignals

// Whether standard input and output are both a terminal.
bool onTerminal();
