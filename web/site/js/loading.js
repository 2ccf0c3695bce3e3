// Loading: the line that tells what is still loading (or that the browser is asking the person
// about MIDI devices), and the five images fetched from the page's own folder and stored where
// the engine looks for them.
import { engine } from './engine-bridge.js';
import { imageBytes } from './image-bytes.js';
import { midiQuestionOpen, whenMidiQuestionChanges } from './midi-question.js';
import { texts } from './texts.js';

const line = document.getElementById('loading');

// The line's text as the page arrived with it, before the engine has loaded.
export const loadingUpdater = line.textContent;

export function showLoading(text) {
  line.textContent = text;
  line.hidden = !text;
}

// Fetches the images side by side, telling on the loading line how much has arrived; resolves
// with each slot's bytes, or null for an image the host does not have (that region is then left
// alone). The total is the images' sizes as the site was assembled, not the host's lengths: a
// host that compresses them gives the length of what it sent, and the browser counts what it has
// unpacked. Where no service worker serves the page, 'no-cache' asks the host each time, so that
// the images are those of the engine beside them rather than an earlier visit's.
export async function fetchImages() {
  const files = engine.imageFiles();
  const arrived = files.map(() => 0);
  const expected = files.map((file) => imageBytes[file] ?? 0);
  let allIn = false;
  const sum = (values) => values.reduce((a, b) => a + b, 0);
  const total = () => sum(expected.map((bytes, slot) => Math.max(bytes, arrived[slot])));
  const tell = () =>
    showLoading(midiQuestionOpen(allIn) ? texts.answerMidiQuestion : texts.loadingImages(sum(arrived), total()));
  whenMidiQuestionChanges(tell);
  tell();
  const images = await Promise.all(
    files.map(async (file, slot) => {
      try {
        const response = await fetch(file, { cache: 'no-cache' });
        if (!response.ok) {
          expected[slot] = 0;
          return null;
        }
        if (!response.body) return new Uint8Array(await response.arrayBuffer());
        const pieces = [];
        const reader = response.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          pieces.push(value);
          arrived[slot] += value.length;
          tell();
        }
        return new Uint8Array(await new Blob(pieces).arrayBuffer());
      } catch (unreachable) {
        expected[slot] = 0;
        return null;
      }
    }),
  );
  allIn = true;
  tell();
  return images;
}

export function storeImages(images) {
  images.forEach((bytes, slot) => {
    if (bytes) engine.storeImage(slot, bytes);
  });
}
