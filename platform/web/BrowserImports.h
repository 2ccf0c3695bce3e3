#pragma once

#include <cstdint>

// What the page's script gives the engine (web/front/page-bridge.js). Ports are counted in the
// order the page listed them last; `output` is 0 for the inputs, 1 for the outputs.
extern "C"
{
    int qtr_midi_port_count(int output);
    // Writes the name, NUL-terminated and cut to `size` bytes, to `name`.
    void qtr_midi_port_name(int output, int index, char* name, int size);
    // 1 once the port of the last listing is open, 0 when the browser would not open it. Waits
    // for the browser to settle the open (and any close of that direction still pending), so it
    // suspends the engine (Asyncify).
    int qtr_midi_open(int output, int index);
    void qtr_midi_close(int output);
    void qtr_midi_send(const uint8_t* data, int size);

    // Gives the page back for up to `milliseconds`; returns early, with 1, when a MIDI message
    // arrives (it has been handed to the engine by then). Suspends the engine (Asyncify).
    int qtr_wait(double milliseconds);
}
