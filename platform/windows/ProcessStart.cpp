#include "platform/ProcessStart.h"

#include <windows.h>

void ProcessStart::beforeThreads()
{
    keepMillisecondSleeps();
}

void ProcessStart::keepMillisecondSleeps()
{
    // The exchanges poll once per millisecond and count polls for their time-outs. JUCE asks for
    // a 1 ms timer period, but Windows 11 ignores that request for a process whose windows are
    // all minimised or hidden unless the process opts out of timer throttling: a minimised
    // updater would sleep 15.6 ms per poll and stretch a 30 s time-out to about 8 minutes. A
    // console program has no window of its own at all (its console belongs to the console host).
    // The function is looked up rather than imported, so that the program still starts on a
    // Windows older than 8 that lacks it; Windows before 11 refuses the request and does not
    // throttle anyway.
    using SetProcessInformationFunction =
        BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
    const auto setProcessInformation =
        reinterpret_cast<SetProcessInformationFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetProcessInformation")));
    if (setProcessInformation == nullptr)
        return;

    PROCESS_POWER_THROTTLING_STATE state{};
    state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
    state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
    state.StateMask = 0; // the flag in ControlMask, cleared here: never throttle the timer
    setProcessInformation(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof(state));
}

std::unique_ptr<ProcessStart::WhileRunning> ProcessStart::whileRunning()
{
    // Windows ends a session by closing the windows, which JUCE turns into the ordinary quit.
    return nullptr;
}
