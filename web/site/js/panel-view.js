// The panel as the engine shows it: the two lists, which controls can be used, the hint, the
// step, the byte counter and the bar; and beside the panel, the page's messages and the next step.
import { engine } from './engine-bridge.js';
import { midi } from './midi-ports.js';
import { sysexRefused } from './midi-question.js';
import { sayStep } from './run-announcer.js';
import { texts } from './texts.js';

const $ = (id) => document.getElementById(id);
const lists = [$('input-list'), $('output-list')];
// The engine's hint, as the page's HTML holds it.
const deviceHint = $('hint').textContent;

// The panel's controls in the window's focus order, each with its bit of the engine's enabled
// states (web/front/PageImports.h, PanelBits), read once the engine is there.
export const controls = [...lists, $('rescan'), $('version-check'), $('execute'), $('exit')];
const bitKeys = ['inputListBit', 'outputListBit', 'rescanBit', 'versionCheckBit', 'executeBit', 'exitBit'];
let bits = null;

function bitOf(control) {
  bits ??= bitKeys.map((key) => Number(engine.fact(key)));
  return bits[controls.indexOf(control)];
}

// The ids of the controls that `enabledBits` enables, in focus order.
export function controlsIn(enabledBits) {
  return controls.filter((control) => (enabledBits & bitOf(control)) !== 0).map((control) => control.id);
}

// The ports chosen in the two lists, by their positions there (-1 for none).
export function chosenPorts() {
  return lists.map((list, direction) => (midi.listed[direction].length === 0 ? -1 : list.selectedIndex));
}

// An empty list shows a line that says so and looks disabled, whatever the engine's enabled
// state for it, which stays as the engine set it.
function showPlaceholder(list) {
  const placeholder = new Option(texts.noPort);
  placeholder.disabled = true;
  placeholder.dataset.placeholder = '';
  list.add(placeholder);
  list.selectedIndex = 0;
}

export function showLists() {
  lists.forEach((list, direction) => {
    list.replaceChildren();
    const names = midi.listed[direction].map((port) => port.name || '');
    const chosenBefore = midi.listed[direction].findIndex((port) => port.id === midi.chosenIds[direction]);
    const device = chosenBefore >= 0 ? chosenBefore : names.findIndex((name) => engine.namesDevice(name));
    for (const name of names) list.add(new Option(name));
    list.classList.toggle('empty', names.length === 0);
    if (names.length === 0) showPlaceholder(list);
    else list.selectedIndex = Math.max(device, 0);
  });
}

export function showControls(enabledBits, hintShown) {
  for (const control of controls) control.disabled = (enabledBits & bitOf(control)) === 0;
  $('hint').textContent = sysexRefused() ? texts.allowSysexHint : deviceHint;
  $('hint').hidden = !hintShown;
}

export function showStep(text) {
  $('step').textContent = text;
  sayStep(text);
}

// Once a run has started the first steps have served and fold away for good, so that the bar and
// the warning under it stand on a small screen's first view; the focus rests on the run's
// progress (the pressed button is disabled while it lasts).
export function showRunStarted() {
  document.body.dataset.runsStarted = 'true';
  $('progress-region').focus();
}

// The Version report's box, `report` (a line per region: "NAME: on the device -> in the update"),
// kept in words under the panel once the box has closed.
export function showVersionReport(report) {
  const lines = report.split('\n').map((line) => {
    const item = document.createElement('li');
    const parts = /^\s*([^:]+):\s*(.*?)\s+->\s+(.*?)\s*$/.exec(line);
    item.textContent = parts ? texts.versionReportLine(...parts.slice(1)) : line.trim();
    return item;
  });
  $('version-report-title').textContent = texts.versionReportTitle;
  $('version-report-lines').replaceChildren(...lines);
  $('version-report').hidden = false;
}

// A run that stopped: its step says so, and its bar stays where it stood in another colour.
export function showRunStopped() {
  const step = $('step').textContent;
  if (!step) return;
  $('step').textContent = texts.stoppedDuring(step);
  $('progress').classList.add('stopped');
}

// The versions on the device after a completed update.
export function showDeviceVersions(versions) {
  $('device-versions').textContent = texts.nowOnDevice(versions);
  $('device-versions').hidden = false;
}

// The window's bar: the fill, standing the engine's inset (in pixels) inside the track on every
// side, and the engine's percentage text on it.
let fillInset = null;

export function showBytes(fraction, counter, percent) {
  const bar = $('progress');
  if (fillInset === null) {
    fillInset = Number(engine.fact('barFillInset'));
    bar.style.setProperty('--fill-inset', `${fillInset}px`);
  }
  // The bar's value is the whole number the engine shows on it ("20%").
  if (percent) bar.setAttribute('aria-valuenow', String(Number.parseInt(percent, 10)));
  $('progress-fill').style.width = `calc(${fraction * 100}% - ${fraction * 2 * fillInset}px)`;
  $('progress-text').textContent = percent;
  $('bytes').textContent = counter;
}

// Adds `text` to the page's messages and returns its paragraph, for words that later change. Each
// message stays: a later one (say, no MIDI) must not hide an earlier one (a demo option).
export function showPageMessage(text) {
  const message = $('page-message');
  const paragraph = document.createElement('p');
  paragraph.textContent = text;
  message.append(paragraph);
  message.hidden = false;
  return paragraph;
}

// How to go on from here, or nothing (null); `canStartAgain` shows the button that reloads the
// page, as restarting the desktop program would.
export function showNextStep(text, canStartAgain = text !== null) {
  $('next-step').textContent = text ?? '';
  $('next-step').hidden = text === null;
  $('start-again').hidden = !canStartAgain;
}
