/*
 * Turns the system's requests to end the program into one flag, and tests for a terminal. The
 * handlers only set stopAsked; work goes on until code that polls requested() sees it. Nothing
 * here clears the flag, so a stop once asked stays asked.
 */
#include "cli/StopSignals.h"

#include <atomic>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace
{
std::atomic<bool> stopAsked{false};
// A signal handler may interrupt a thread anywhere, so its store must not need a lock that this
// thread could hold.
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event)
    {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        stopAsked = true;
        return TRUE;
    // FALSE passes the event on to the next handler, in the end the system's default one.
    default:
        return FALSE;
    }
}
#else
void onSignal(int)
{
    stopAsked = true;
}
#endif
} // namespace

void StopSignals::install()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a prompt waiting for a line ends at Ctrl+C.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
#endif
}

bool StopSignals::requested()
{
    return stopAsked.load();
}

bool onTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0 && _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
#endif
}
