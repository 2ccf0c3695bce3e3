/*
 * Joins Emscripten's millisecond clock and the page's wait into one sleeper; a nonzero wait result
 * counts as a message.
 */
#include "platform/web/BrowserImports.h"
#include "platform/web/WallClockSleeper.h"

#include <emscripten/emscripten.h>

WallClockSleeper WallClockSleeper::inBrowser()
{
    return {[] { return emscripten_get_now(); },
            [](double milliseconds) { return qtr_wait(milliseconds) != 0; }};
}
