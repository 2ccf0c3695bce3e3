// Loading: the line that tells what is still loading, and the five images fetched from the page's
// own folder and stored where the engine looks for them.
import { engine } from './engine-bridge.js';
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
// alone).
export async function fetchImages() {
  const files = engine.imageFiles();
  const arrived = files.map(() => 0);
  const expected = files.map(() => 0);
  const sum = (values) => values.reduce((a, b) => a + b, 0);
  const tell = () => showLoading(texts.loadingImages(sum(arrived), sum(expected)));
  tell();
  return Promise.all(
    files.map(async (file, slot) => {
      try {
        const response = await fetch(file, { cache: 'no-cache' });
        if (!response.ok) return null;
        expected[slot] = Number(response.headers.get('Content-Length')) || 0;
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
        return null;
      }
    }),
  );
}

export function storeImages(images) {
  images.forEach((bytes, slot) => {
    if (bytes) engine.storeImage(slot, bytes);
  });
}
