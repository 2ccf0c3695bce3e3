// Below the panel from "Update" to the run's end: the confirmation's warning, a plea to keep the
// computer awake where the screen cannot be kept on, and the time left once it can be estimated
// from the bar's progress and the time the run has taken so far.
import { timeLeftEstimate } from './figures.js';
import { texts } from './texts.js';
import { keepScreenOn, letScreenSleep } from './wake-lock.js';

const $ = (id) => document.getElementById(id);
let startedAt = null;

// `warning`: the confirmation's words.
export function showRunWarning(warning) {
  startedAt = performance.now();
  $('run-warning-text').textContent = warning;
  $('keep-awake').textContent = texts.keepAwake;
  $('keep-awake').hidden = true;
  $('time-left').hidden = true;
  $('run-warning').hidden = false;
  keepScreenOn().then((kept) => {
    if (startedAt !== null) $('keep-awake').hidden = kept;
  });
}

// `fraction` of the update's bytes written so far.
export function showRunProgress(fraction) {
  if (startedAt === null) return;
  const elapsed = performance.now() - startedAt;
  const { afterMs, afterFraction } = timeLeftEstimate;
  if (fraction >= 1) $('time-left').hidden = true;
  if (elapsed < afterMs || fraction < afterFraction || fraction >= 1) return;
  const seconds = (elapsed * (1 - fraction)) / fraction / 1000;
  $('time-left').textContent = texts.timeLeft(seconds);
  $('time-left').hidden = false;
}

export function hideRunWarning() {
  startedAt = null;
  $('run-warning').hidden = true;
  letScreenSleep();
}
