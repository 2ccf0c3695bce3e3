#pragma once

#include "panel/PanelControls.h"
#include "update/RunOutcome.h"

#include <string>
#include <string_view>

// Where the last word is read. Each front has its own way to go on, filled into the one text:
// the page's "Start again", the window's new start, the command run again.
enum class AdviceFront
{
    window,
    page,
    commandLine
};

// How a run ended: which run, its outcome, and the text of the last box the engine showed in it
// ("" when it showed none).
struct RunEnding
{
    PanelControls::Worker run;
    RunOutcome outcome;
    std::string_view shownText;
};

// What a person who has never updated firmware does after `ending`, in plain words, the same for
// every front but for its way to go on; never at odds with the box (after a refusal nothing was
// erased). The README's troubleshooting table gives the window's words (a test keeps them
// alike). Empty when there is nothing to do (a version check that read the versions, an update
// declined or stopped).
std::string lastWordFor(const RunEnding& ending, AdviceFront front);

// What to do after a box that ends no run (a port that will not open, an image at start-up): the
// runs stay usable. Empty for a text with no advice.
std::string adviceFor(std::string_view shownText, AdviceFront front);
