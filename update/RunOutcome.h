#pragma once

// How a run of the engine (a version check or an update) ended. Each front maps it to its
// controls, words or exit code; the notices that explain a failure have been shown by then.
enum class RunOutcome
{
    identificationFailed, // the device did not answer, or another device answered
    planFailed,           // a region's version could not be read
    stopped,              // the front raised the stop; nothing more was sent
    nothingToUpdate,      // every region already holds its image's version
    declined,             // the person did not agree to the plan: nothing was erased
    failed,               // a version read (check) or the update itself failed
    completed             // the report was shown, or the device accepted the end of the update
};

// The outcome's name in a transcript: "identification-failed", "completed", ...
const char* runOutcomeName(RunOutcome outcome);
