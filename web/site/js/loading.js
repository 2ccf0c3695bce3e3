// Loading: the line that tells what is still loading (or that the browser is asking the person
// about MIDI devices), and the five images, asked for by the page's head from its first moment,
// unpacked as they arrive and handed to the engine in pieces.
import { midiQuestionOpen, whenMidiQuestionChanges } from './midi-question.js';
import { texts } from './texts.js';

const line = document.getElementById('loading');

export function showLoading(text) {
  line.textContent = text;
  line.hidden = !text;
}

// The images as the page's head names them (web/CMakeLists.txt writes those lines): the address
// of the compressed file, the image's own name and its own size.
function imagesInTheHead() {
  return [...document.querySelectorAll('link[rel="preload"][data-image]')].map((link) => ({
    name: link.dataset.image,
    address: link.getAttribute('href'),
    bytes: Number(link.dataset.bytes),
  }));
}

const gzipMagic = [0x1f, 0x8b];

// A task of its own for what follows, so that the page answers a person in between. Where the
// browser has no `scheduler.yield`, a message to a channel of the page's own: a timer in a tab in
// the background waits a second or more, which over the images' pieces would hold the page for
// a minute.
const taskChannel = new MessageChannel();
const waitingForTask = [];
taskChannel.port1.onmessage = () => waitingForTask.shift()?.();
export const nextTask = () =>
  globalThis.scheduler?.yield
    ? globalThis.scheduler.yield()
    : new Promise((resolve) => {
        waitingForTask.push(resolve);
        taskChannel.port2.postMessage(null);
      });

// The body's bytes as the image has them: the site holds the images gzipped, and the browser's
// own decompression unpacks them. A host that labels the file as gzip-encoded has the browser
// unpack it before the page sees it, so only a body that starts as gzip does is unpacked here; the
// engine's digest judges what comes out either way.
async function imageStream(body) {
  const reader = body.getReader();
  let head = new Uint8Array(0);
  while (head.length < gzipMagic.length) {
    const { done, value } = await reader.read();
    if (done) break;
    const joined = new Uint8Array(head.length + value.length);
    joined.set(head);
    joined.set(value, head.length);
    head = joined;
  }
  const stream = new ReadableStream({
    start(controller) {
      if (head.length > 0) controller.enqueue(head);
    },
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) controller.close();
      else controller.enqueue(value);
    },
    cancel: (reason) => reader.cancel(reason),
  });
  const gzipped = gzipMagic.every((byte, at) => head[at] === byte);
  return gzipped ? stream.pipeThrough(new DecompressionStream('gzip')) : stream;
}

// Starts fetching the images (the requests the head's preloads have begun) and keeps their pieces
// until the engine takes them (attach). The loading line counts the images' own bytes as they are
// unpacked, of their sizes as the site was assembled.
export function fetchImages() {
  const images = imagesInTheHead();
  const arrived = images.map(() => 0);
  const expected = images.map((image) => image.bytes);
  // Per image: whether the host has it (else its region is left alone), whether the engine has
  // begun its file, and the pieces not yet handed over.
  const held = images.map(() => ({ exists: false, begun: false, pieces: [] }));
  let store = null;
  let allIn = false;
  const sum = (values) => values.reduce((a, b) => a + b, 0);
  const total = () => sum(expected.map((bytes, slot) => Math.max(bytes, arrived[slot])));
  const tell = () =>
    showLoading(midiQuestionOpen(allIn) ? texts.answerMidiQuestion : texts.loadingImages(sum(arrived), total()));
  whenMidiQuestionChanges(tell);
  tell();

  const handOver = (slot) => {
    const image = held[slot];
    if (!store || !image.exists) return;
    if (!image.begun) {
      store.begin(images[slot].name);
      image.begun = true;
    }
    for (const piece of image.pieces) store.piece(images[slot].name, piece);
    image.pieces = [];
  };

  const fetchOne = async (image, slot) => {
    let response;
    try {
      response = await fetch(image.address);
    } catch {
      response = null;
    }
    if (!response?.ok || !response.body) {
      expected[slot] = 0;
      tell();
      return;
    }
    // From here on the image exists: what does not unpack whole is a changed image to the engine.
    held[slot].exists = true;
    handOver(slot);
    try {
      const reader = (await imageStream(response.body)).getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        held[slot].pieces.push(value);
        arrived[slot] += value.length;
        handOver(slot);
        tell();
        // Pieces that are already in would otherwise be unpacked one after another in one task.
        await nextTask();
      }
    } catch {
      // Corrupted or cut short: the engine's digest finds what arrived is not the image.
    }
  };
  const everyImage = Promise.all(images.map(fetchOne)).then(() => {
    allIn = true;
    tell();
  });

  return {
    // `into`: { begin(name), piece(name, bytes) }, the engine's side; what has arrived goes at once.
    attach(into) {
      store = into;
      images.forEach((image, slot) => handOver(slot));
    },
    // Resolves once every image is whole, cut short or known to be missing.
    allIn: everyImage,
  };
}
