// Right under the bar from "Update" to the run's end: the confirmation's warning, a plea to keep
// the computer awake where the screen cannot be kept on, and the bytes written in megabytes with
// the time left once it can be estimated from the bar's progress and the time the run has taken.
import { timeLeftEstimate } from './figures.js';
import { sayFromStart, sayProgress } from './run-announcer.js';
import { texts } from './texts.js';
import { keepScreenOn, letScreenSleep } from './wake-lock.js';

const $ = (id) => document.getElementById(id);
let startedAt = null;
let totalBytes = 0;

// `warning`: the confirmation's words; `bytes`: what the update writes, as its plan says.
export function showRunWarning(warning, bytes) {
  startedAt = performance.now();
  totalBytes = bytes;
  sayFromStart();
  $('run-warning-text').textContent = warning;
  $('keep-awake').textContent = texts.keepAwake;
  $('keep-awake').hidden = true;
  $('time-left').textContent = texts.writtenSoFar(0, totalBytes, null);
  $('time-left').hidden = false;
  $('run-warning').hidden = false;
  keepScreenOn().then((kept) => {
    if (startedAt !== null) $('keep-awake').hidden = kept;
  });
}

// The seconds the rest of the update should take, or null while the run is too young to tell.
function secondsLeft(fraction, elapsed) {
  const { afterMs, afterFraction } = timeLeftEstimate;
  if (elapsed < afterMs || fraction < afterFraction || fraction >= 1) return null;
  return (elapsed * (1 - fraction)) / fraction / 1000;
}

// `fraction` of the update's bytes written so far.
export function showRunProgress(fraction) {
  if (startedAt === null) return;
  const seconds = secondsLeft(fraction, performance.now() - startedAt);
  $('time-left').textContent = texts.writtenSoFar(fraction * totalBytes, totalBytes, seconds);
  sayProgress(fraction, seconds);
}

export function hideRunWarning() {
  startedAt = null;
  $('run-warning').hidden = true;
  letScreenSleep();
}
