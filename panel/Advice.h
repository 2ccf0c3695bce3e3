#pragma once

#include <string_view>

// What to do after each text the updater can end with, in plain words for a person who has never
// updated firmware: the same in the page's box and after `qtr4-cli`'s message, and in the README's
// troubleshooting table (a test keeps that table to these words). The window's boxes show the
// text alone. Null for a text that needs no advice (the run went well).
const char* adviceFor(std::string_view shownText);
