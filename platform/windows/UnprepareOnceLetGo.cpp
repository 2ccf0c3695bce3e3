/*
 * Asks on the caller's thread and pauses only after MIDIERR_STILLPLAYING; another error ends it at
 * once.
 */
#include "platform/windows/UnprepareOnceLetGo.h"

namespace
{
constexpr int attempts = 10;
constexpr std::chrono::milliseconds retryWait{10};
} // namespace

bool unprepareOnceLetGo(const std::function<MMRESULT()>& unprepare,
                        const std::function<void(std::chrono::milliseconds)>& wait)
{
    for (int attempt = 1;; ++attempt)
    {
        const auto result = unprepare();
        if (result == MMSYSERR_NOERROR)
            return true;
        // Ten tries take nine waits at most, about 90 ms.
        if (result != MIDIERR_STILLPLAYING || attempt == attempts)
            return false;
        wait(retryWait);
    }
}
