#pragma once

#include <cstdint>

// What the page shows for the engine (page-bridge.js).
extern "C"
{
    // The two lists as the page listed the ports last.
    void qtr_show_lists();
    // One bit per control, in PanelBits order.
    void qtr_show_controls(int enabledBits, int hintShown);
    void qtr_show_step(const char* text);
    // The bar's fill and the percentage over it, and the counter beside it.
    void qtr_show_bytes(double fraction, const char* counter, const char* percent);
    // A modal dialog with one "OK", and what to do next (empty: nothing); returns once it has
    // been dismissed. Suspends the engine.
    void qtr_show_notice(int warning, const char* title, const char* text, int inColumns,
                         const char* advice);
    // Shows the update's plan (its regions in words, a line each, separated by newlines; the bytes
    // it writes; the seconds it is expected to take) and asks whether to begin; 1 for "Update".
    // Suspends the engine.
    int qtr_confirm_update(const char* regionLines, int totalBytes, int expectedSeconds);
    // A run has ended: "versionCheck" or "update", how (runOutcomeName), after a completed
    // update the versions the device holds now (otherwise empty), and the last word: what to do
    // now (panel/Advice.h; empty: nothing). Comes before the controls that the end gives back.
    void qtr_run_ended(const char* worker, const char* outcome, const char* versionsNow,
                       const char* lastWord);
}

// The bits of qtr_show_controls; the page's script reads them from pageFacts (Exports.cpp).
enum PanelBits : int
{
    inputListBit = 1,
    outputListBit = 2,
    rescanBit = 4,
    versionCheckBit = 8,
    executeBit = 16,
    exitBit = 32
};
