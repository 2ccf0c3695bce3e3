// The emulated QTR-4 (qtr4-emulator.wasm) in a worker of its own, as a real device works beside
// the page rather than on its main thread. It takes what the page's emulated output sends and
// posts back each reply as it leaves the device; its clock follows the worker's.
'use strict';

importScripts('qtr4-emulator.js');

let device = null;
let lastTick = 0;
let ticking = false;

// Replies the device holds back (its timing model, delays) leave when its clock reaches them. A
// timer wakes the worker shortly before a reply is due (timers may fire 4 ms late) and the last
// moments are counted out on the clock, so that each reply leaves on time, as from a device with
// a clock of its own.
const timerSlack = 5; // ms

function advanceToNow() {
  const now = performance.now();
  device._emu_advance((now - lastTick) * 1000);
  lastTick = now;
}

function tick() {
  advanceToNow();
  if (device._emu_held_replies() === 0) {
    ticking = false;
    return;
  }
  const dueIn = device._emu_until_next_reply() / 1000;
  if (dueIn > timerSlack) {
    setTimeout(tick, dueIn - timerSlack);
    return;
  }
  const due = performance.now() + dueIn;
  while (performance.now() < due) {
    // the last few milliseconds before the reply leaves
  }
  tick();
}

function keepClock() {
  if (ticking) return;
  lastTick = performance.now();
  ticking = device._emu_held_replies() > 0;
  if (ticking) tick();
}

function withBytes(bytes, use) {
  const at = device._malloc(Math.max(bytes.length, 1));
  device.HEAPU8.set(bytes, at);
  try {
    return use(at, bytes.length);
  } finally {
    device._free(at);
  }
}

// What tests ask of the device: whether each image slot's region holds its image, stray writes,
// the frames it received and could not take, and the requests it saw of each kind.
function check(images) {
  const problems = images.map((image, slot) =>
    withBytes(image, (at, size) => device.UTF8ToString(device._emu_region_check(slot, at, size))),
  );
  problems.push(device.UTF8ToString(device._emu_flash_check()));
  const requests = {};
  for (const kind of device.UTF8ToString(device._emu_request_kinds()).split(' '))
    requests[kind] = device.ccall('emu_requests_of', 'number', ['string'], [kind]);
  return { problems, notTaken: device._emu_frames_not_taken(), frames: device._emu_received_frames(), requests };
}

const ready = createQtr4Emulator({
  onReply(data) {
    postMessage({ reply: data }, [data.buffer]);
  },
});

onmessage = async (event) => {
  const message = event.data;
  device = await ready;
  if ('start' in message) {
    const error = device.ccall('emu_start', 'string', ['string'], [message.start]);
    postMessage({ started: { error, name: device.UTF8ToString(device._emu_port_name()) } });
  } else if ('send' in message) {
    withBytes(message.send, (at, size) => device._emu_receive(at, size));
    keepClock();
  } else if ('check' in message) {
    postMessage({ checked: check(message.check) });
  } else if ('busy' in message) {
    postMessage({ busy: device._emu_busy_microseconds() });
  }
};
