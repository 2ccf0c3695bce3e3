// The session: the runs the buttons start, a rescan, the device plugged in or out, Exit, and
// leaving the page during an update. What the engine shows of the controls passes through here,
// since where the focus goes and how to go on depend on the runs so far.
import { confirmUpdate as askToUpdate, showNotice as showBox } from './dialogs.js';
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

// What to do now, as the engine words it once a run has ended (panel/Advice.h), or null.
let lastWord = null;
// The QTR-4's port reported gone during the run, told once.
let toldUnplugged = false;
// The words of that pull and the port that went, until the QTR-4 is back and they say so.
let unplugged = null;
// From a press until the engine says how its run ended: no way on is offered meanwhile.
let runGoing = false;

// The engine's runEnded.
export function runEnded(worker, outcome, versionsNow, lastWordNow) {
  runGoing = false;
  lastWord = lastWordNow || null;
  if (versionsNow) showDeviceVersions(versionsNow);
  if (['failed', 'stopped', 'plan-failed'].includes(outcome)) showRunStopped();
}

// Whether no run can be started from the controls the engine left: only "Start again" goes on.
const noRunLeft = (enabledBits) => !controlsIn(enabledBits).some((id) => id === 'version-check' || id === 'execute');

// Told whenever a run begins or ends (js/offline.js offers a new version only in between).
let runsChanged = () => {};

export const runActive = () => running;

export function whenRunsChange(listener) {
  runsChanged = listener;
}

// The engine's showControls.
export function showControls(enabledBits, hintShown) {
  showEnabled(enabledBits, hintShown);
  if (!ended) showNextStep(lastWord, runsStarted > 0 && !runGoing && noRunLeft(enabledBits));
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

// The engine's showNotice. A box in an update is its end: nothing more is written, so the screen
// may sleep while the box waits for its "OK", and the warning's "until the page shows" and its
// plea to keep the computer awake no longer hold.
export function showNotice(notice) {
  if (updateBegun) hideRunWarning();
  return showBox(notice);
}

// The engine's showBytes.
export function showBytes(fraction, counter, percent) {
  showBar(fraction, counter, percent);
  if (updateBegun) showRunProgress(fraction);
}

async function run(start) {
  if (running || ended) return;
  running = true;
  runGoing = true;
  lastWord = null;
  toldUnplugged = false;
  showNextStep(null, false);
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
    runGoing = false;
    tellUnpluggedAfterRun();
    if (updateBegun) hideRunWarning();
    updateBegun = false;
    const startAgain = document.getElementById('start-again');
    if (!startAgain.hidden) {
      // Where no run can start, the way on takes the focus, in view with the words above it.
      startAgain.focus({ preventScroll: true });
      startAgain.scrollIntoView({ block: 'end' });
    } else if (focusWhenEnabled) {
      const usable = controls.find((control) => !control.disabled);
      if (usable) usable.focus();
    }
    focusWhenEnabled = null;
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

// The browser reports a port of the run gone: the person hears at once what it means, while the
// engine ends the run as it does, with its own box.
function tellUnplugged(port) {
  if (!running || toldUnplugged || port?.state !== 'disconnected') return;
  if (!midi.openPorts.some((open) => open && open.id === port.id)) return;
  toldUnplugged = true;
  const words = showPageMessage(updateBegun ? texts.unpluggedDuringUpdate : texts.unpluggedDuringRun);
  unplugged = { words, port, duringUpdate: updateBegun };
  document.getElementById('page-message').scrollIntoView({ block: 'nearest' });
}

// Once the run has ended and the port that went is back, "connect it again" no longer holds.
function tellPluggedBack(port) {
  if (running || !unplugged || port?.id !== unplugged.port.id || port.state !== 'connected') return;
  unplugged.words.textContent = texts.pluggedBack;
  unplugged = null;
}

// Once the run has ended, "once this run has ended" no longer holds: the words say what is left.
function tellUnpluggedAfterRun() {
  if (!unplugged) return;
  if (unplugged.port.state === 'connected') tellPluggedBack(unplugged.port);
  else unplugged.words.textContent = unplugged.duringUpdate ? texts.unpluggedAfterUpdate : texts.unpluggedAfterRun;
}

// The lists follow a device plugged in or out; a port merely opened or closed changes nothing.
function followPlugging(event) {
  tellUnplugged(event?.port);
  tellPluggedBack(event?.port);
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
