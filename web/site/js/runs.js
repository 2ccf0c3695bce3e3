// The session: the runs the buttons start, a rescan, the device plugged in or out, Exit, and
// leaving the page during an update. What the engine shows of the controls passes through here,
// since where the focus goes and how to go on depend on the runs so far.
import { confirmUpdate as askToUpdate } from './dialogs.js';
import { engine } from './engine-bridge.js';
import { midi } from './midi-ports.js';
import {
  chosenPorts,
  controls,
  controlsIn,
  showBytes as showBar,
  showControls as showEnabled,
  showDeviceVersions,
  showNextStep,
  showPageMessage,
  showRunStarted,
  showRunStopped,
} from './panel-view.js';
import { hideRunWarning, showRunProgress, showRunWarning } from './run-warning.js';
import { offerTheLog } from './session-log.js';
import { texts } from './texts.js';

let running = false; // while the engine runs a version check or an update
let ended = false;
let runsStarted = 0;
let updateBegun = false; // from "Update" in the confirmation to the run's end
let followPortsWhenIdle = false;
let pluggedPorts = '';
// A control that had the focus when a run began gets it back once it can be used again.
let focusWhenEnabled = null;

// How the last run ended, as the engine tells it before the controls it gives back.
let lastEnd = { worker: null, outcome: null };

// How to go on where a run has left the person with no run to start, from the controls left.
function nextStepFor(left) {
  if (left === 'input-list output-list exit') return texts.identificationFailed;
  if (left !== 'exit') return null;
  if (lastEnd.worker !== 'update' || lastEnd.outcome === 'nothing-to-update') return texts.onlyExitLeft;
  return lastEnd.outcome === 'completed' ? texts.afterUpdate : texts.afterFailedUpdate;
}

// The engine's runEnded.
export function runEnded(worker, outcome, versionsNow) {
  lastEnd = { worker, outcome };
  if (versionsNow) showDeviceVersions(versionsNow);
  if (['failed', 'stopped', 'plan-failed'].includes(outcome)) showRunStopped();
}

// Told whenever a run begins or ends (js/offline.js offers a new version only in between).
let runsChanged = () => {};

export const runActive = () => running;

export function whenRunsChange(listener) {
  runsChanged = listener;
}

// The engine's showControls.
export function showControls(enabledBits, hintShown) {
  showEnabled(enabledBits, hintShown);
  if (!ended) showNextStep(runsStarted > 0 ? nextStepFor(controlsIn(enabledBits).join(' ')) : null);
  if (focusWhenEnabled && !focusWhenEnabled.disabled) {
    focusWhenEnabled.focus();
    focusWhenEnabled = null;
  }
}

// The engine's confirmUpdate.
export async function confirmUpdate(plan) {
  // The engine's words are read while it waits for this call, not once it is suspended.
  const warning = texts.confirmWarning(engine.fact);
  updateBegun = await askToUpdate(plan, warning);
  if (updateBegun) showRunWarning(warning, plan.bytes);
  return updateBegun;
}

// The engine's showBytes.
export function showBytes(fraction, counter, percent) {
  showBar(fraction, counter, percent);
  if (updateBegun) showRunProgress(fraction);
}

async function run(start) {
  if (running || ended) return;
  running = true;
  runsChanged();
  ++runsStarted;
  offerTheLog();
  // The pressed button is disabled while the run lasts; the focus comes back to it, or to the
  // first control left usable, when the run ends.
  const pressed = document.activeElement;
  focusWhenEnabled = controls.includes(pressed) ? pressed : null;
  showRunStarted();
  try {
    await start(...chosenPorts());
  } catch (error) {
    // The engine itself failed (out of memory, a fault): nothing more can run in this page.
    ended = true;
    showPageMessage(texts.engineStopped + error);
    showNextStep(null, true);
  } finally {
    running = false;
    if (updateBegun) hideRunWarning();
    updateBegun = false;
    if (focusWhenEnabled) {
      const usable = controls.find((control) => !control.disabled);
      if (usable) usable.focus();
      focusWhenEnabled = null;
    }
    if (followPortsWhenIdle && !ended) {
      followPortsWhenIdle = false;
      engine.portsChanged();
    }
    runsChanged();
  }
}

function rescan() {
  if (ended || running) return;
  engine.rescan();
}

// The lists follow a device plugged in or out; a port merely opened or closed changes nothing.
function followPlugging() {
  const now = midi.signature();
  if (now === pluggedPorts) return;
  pluggedPorts = now;
  if (ended) return;
  if (running) followPortsWhenIdle = true;
  else engine.portsChanged();
}

function exit() {
  if (running || ended) return;
  engine.exit();
  ended = true;
  for (const source of midi.sources) source.onstatechange = null;
  showPageMessage(texts.ended);
  showNextStep(null, true);
}

// Takes the ports' sources and the buttons from here on.
export function startSession(sources) {
  midi.sources = sources;
  for (const source of sources) source.onstatechange = followPlugging;
  const on = (id, action) => document.getElementById(id).addEventListener('click', action);
  on('rescan', rescan);
  on('version-check', () => run(engine.versionCheck));
  on('execute', () => run(engine.execute));
  on('exit', exit);
  on('start-again', () => window.location.reload());
  document.getElementById('panel').addEventListener('submit', (event) => event.preventDefault());
  window.addEventListener('beforeunload', (event) => {
    if (!updateBegun) return;
    event.preventDefault();
    event.returnValue = texts.leaveDuringUpdate;
  });
  pluggedPorts = midi.signature();
}
