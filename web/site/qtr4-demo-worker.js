// The emulated QTR-4 (qtr4-emulator.wasm) in a worker of its own, as a real device works beside
// the page rather than on its main thread. It takes what the page's emulated output sends and
// posts back each reply as it leaves the device; its clock follows the worker's.
'use strict';

importScripts('qtr4-emulator.js');

let device = null;
let lastTick = 0;
let ticking = false;

// Replies the device holds back (its timing model, delays) come due as its clock moves.
function tick() {
  const now = performance.now();
  device._emu_advance((now - lastTick) * 1000);
  lastTick = now;
  ticking = device._emu_held_replies() > 0;
  if (ticking) setTimeout(tick, 1);
}

function keepClock() {
  if (ticking) return;
  lastTick = performance.now();
  ticking = device._emu_held_replies() > 0;
  if (ticking) setTimeout(tick, 1);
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
// and the frames it received and could not take.
function check(images) {
  const problems = images.map((image, slot) =>
    withBytes(image, (at, size) => device.UTF8ToString(device._emu_region_check(slot, at, size))),
  );
  problems.push(device.UTF8ToString(device._emu_flash_check()));
  return { problems, notTaken: device._emu_frames_not_taken(), frames: device._emu_received_frames() };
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
  }
};
