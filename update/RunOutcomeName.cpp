/*
 * Gives each run outcome its fixed lower-case text, as a string literal that the caller must not
 * free.
 */
#include "update/RunOutcome.h"

const char* runOutcomeName(RunOutcome outcome)
{
    switch (outcome)
    {
    case RunOutcome::identificationFailed:
        return "identification-failed";
    case RunOutcome::planFailed:
        return "plan-failed";
    case RunOutcome::stopped:
        return "stopped";
    case RunOutcome::nothingToUpdate:
        return "nothing-to-update";
    case RunOutcome::declined:
        return "declined";
    case RunOutcome::failed:
        return "failed";
    case RunOutcome::completed:
        return "completed";
    }
    // Reached by a value that matches no case above.
    return "unknown";
}
