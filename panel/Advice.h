#pragma once

#include <string_view>

// What to do after each text the updater can end with, in plain words for a person who has never
// updated firmware: the same after the window's box, the page's and `qtr4-cli`'s message, and in
// the README's troubleshooting table (a test keeps that table to these words). Null for a text
// that needs no advice (the run went well).
const char* adviceFor(std::string_view shownText);
