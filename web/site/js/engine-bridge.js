// The engine (qtr4-engine.wasm, whose factory qtr4-engine.js defines) and what crosses to it: the
// `page` object it calls (the ports, its waits, and what it shows), copies of bytes into its
// memory, and its entry points. Those that run the engine may suspend it and return promises.
import { midi } from './midi-ports.js';
import { whileRunning } from './run-lock.js';

let module = null;
// True once the engine can take no more messages: its session has ended, or it failed.
let stopped = false;

// The engine's one pending wait: a message ends it at once, otherwise its timer does.
let pendingWake = null;
let pendingTimer = 0;

function wait(milliseconds, wakeUp) {
  pendingWake = wakeUp;
  pendingTimer = setTimeout(() => endWait(0), milliseconds);
}

function endWait(messageArrived) {
  if (!pendingWake) return;
  clearTimeout(pendingTimer);
  const wakeUp = pendingWake;
  pendingWake = null;
  wakeUp(messageArrived);
}

// Hands `bytes` to the engine's `use(address, size)` in a copy in its memory.
function withBytes(bytes, use) {
  const at = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    module._free(at);
  }
}

function received(bytes) {
  if (!module || stopped) return;
  withBytes(bytes, (at, size) => module._qtr_midi_received(at, size));
  endWait(1);
}

// Suspends the engine in `entry` until it returns; an engine that failed there stays stopped.
async function runEntry(entry, types = [], values = []) {
  try {
    await module.ccall(entry, null, types, values, { async: true });
  } catch (error) {
    stopped = true;
    throw error;
  }
}

// Builds the engine around `view`, what it shows: showLists, showControls, showStep, showBytes,
// showNotice, confirmUpdate, runEnded (web/front/page-bridge.js calls them).
export async function startEngine(view) {
  midi.received = received;
  module = await window.createQtr4Engine({ page: { midi, wait, ...view } });
}

let slotsByFile = null;

function imageSlot(file) {
  slotsByFile ??= new Map(engine.imageFiles().map((name, slot) => [name, slot]));
  return slotsByFile.get(file) ?? -1;
}

export const engine = {
  // A fact or word of the engine's that the page needs (web/front/Exports.cpp, pageFacts).
  fact: (key) => module.ccall('qtr_page_fact', 'string', ['string'], [key]),
  namesDevice: (portName) => module.ccall('qtr_names_device', 'number', ['string'], [portName]) === 1,
  // The file names of the image slots, in slot order.
  imageFiles() {
    const files = [];
    for (let slot = 0; slot < module._qtr_image_count(); ++slot) files.push(module.UTF8ToString(module._qtr_image_file(slot)));
    return files;
  },
  // An image in pieces as it arrives, by its file name: its file begun empty, then each piece
  // appended. A name the engine has no slot for is not stored.
  imageBegin: (file) => imageSlot(file) >= 0 && module._qtr_image_begin(imageSlot(file)) === 1,
  imagePiece: (file, bytes) =>
    imageSlot(file) >= 0 && withBytes(bytes, (at, size) => module._qtr_image_piece(imageSlot(file), at, size)) === 1,
  // Once every image is in: the engine checks the one in `slot` (its box for one it cannot use).
  checkImage: (slot) => runEntry('qtr_check_image', ['number'], [slot]),
  // After the last check: the runs may start.
  imagesIn: () => module._qtr_images_in(),
  // `browser`: its name and version, for the head of the session's transcript.
  open: (browser) => runEntry('qtr_open', ['string'], [browser]),
  // The session's transcript so far; it only reads, so it may be taken while a run waits. Not
  // through ccall, which during a run's wait would take over the run's own promise.
  transcript: () => module.UTF8ToString(module._qtr_transcript()),
  // A run holds the page's run lock (run-lock.js), so that no new version is taken while it lasts.
  versionCheck: (input, output) => whileRunning(() => runEntry('qtr_version_check', ['number', 'number'], [input, output])),
  execute: (input, output) => whileRunning(() => runEntry('qtr_execute', ['number', 'number'], [input, output])),
  rescan: () => module._qtr_rescan(),
  portsChanged: () => module._qtr_ports_changed(),
  exit() {
    module._qtr_exit();
    stopped = true;
  },
};
