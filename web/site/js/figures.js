// The page's own numbers, those the engine does not hold: how long the page lets a browser take
// over a port, and what our trials with ALSA's sequencer saw (docs/web.md tells the story).

// How long a browser may take to settle a port's close and open: an unsettled open counts as a
// refusal, an unsettled close is no longer waited for.
export const portLimits = { closeMs: 3000, openMs: 10000 };

// ALSA's sequencer gives each port of its MIDI client this output buffer unless told otherwise;
// with it, Firefox cut every code packet at `firefoxCutAt` bytes in one series of trials, and
// Chromium cut `chromiumCuts` of them in three whole updates. With `ampleBufferBytes` (the
// remedy the page gives) every update arrived whole.
export const sequencerTrials = { defaultBufferBytes: 4096, firefoxCutAt: 4095, chromiumCuts: [0, 4, 18], ampleBufferBytes: 65536 };

// How long the confirmation stands open before any key or click answers it: a second Enter, a key
// held down or a double click begun on "Execute" lands in it sooner.
export const confirmationGuardMs = 1000;

// The time left is estimated only once the update has run this long and written this share of its
// bytes: before that, the first erase alone would make the estimate swing.
export const timeLeftEstimate = { afterMs: 3000, afterFraction: 0.05, roundToSeconds: 5 };

// A screen reader hears the update's progress at most this often; a new step is said at once.
export const progressSaidEveryMs = 10000;
