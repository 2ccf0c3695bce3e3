// What a screen reader hears while a run lasts, through one polite live region that the page
// fills: each new step at once, and during an update each tenth of its bytes reached with the
// time left, never sooner than progressSaidEveryMs after the last thing said. A tenth reached
// sooner waits for a later report of progress, which then says the tenth reached by then.
import { progressSaidEveryMs } from './figures.js';
import { texts } from './texts.js';

const $ = (id) => document.getElementById(id);
let lastSaidAt = -Infinity;
let tenthSaid = 0;

function say(words) {
  $('run-said').textContent = words;
  lastSaidAt = performance.now();
}

// `step`: the engine's step as the panel shows it.
export function sayStep(step) {
  if (step) say(step);
}

// `fraction` of the update's bytes written; `seconds` left, or null while unknown.
export function sayProgress(fraction, seconds) {
  const tenth = Math.floor(fraction * 10);
  if (tenth <= tenthSaid || performance.now() - lastSaidAt < progressSaidEveryMs) return;
  tenthSaid = tenth;
  say(texts.progressSaid(tenth * 10, seconds));
}

// A new update starts from nothing said of its bytes.
export function sayFromStart() {
  tenthSaid = 0;
}
