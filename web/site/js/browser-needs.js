// The oldest browsers the page works in. Chromium 97 is the first whose Content-Security-Policy
// can allow WebAssembly without allowing eval ('wasm-unsafe-eval'), Firefox 113 the first with
// Web MIDI and the DecompressionStream that unpacks the images (Web MIDI came in 108); both have
// the modal <dialog> and ES modules the page is made of. The page tells a
// person with an older one (texts.js), and scripts/test-web.sh checks the browsers it tests in.
export const oldestBrowsers = { chromium: 97, firefox: 113 };

// The browser's version as its user agent names it (Edge and Opera name their Chromium's), or
// null for a browser named neither way.
function versionIn(agent) {
  const firefox = /Firefox\/(\d+)/.exec(agent);
  if (firefox) return { firefox: Number(firefox[1]) };
  const chromium = /Chrom(?:e|ium)\/(\d+)/.exec(agent);
  return chromium ? { chromium: Number(chromium[1]) } : null;
}

// True when the page cannot run here: a browser older than oldestBrowsers, or one without the
// modal <dialog> that the engine's boxes and the confirmation are, or without the decompression
// the images need.
export function tooOldForThePage(agent = navigator.userAgent) {
  const version = versionIn(agent);
  if (version && Object.entries(version).some(([name, number]) => number < oldestBrowsers[name])) return true;
  if (typeof DecompressionStream !== 'function') return true;
  return typeof HTMLDialogElement !== 'function' || typeof HTMLDialogElement.prototype.showModal !== 'function';
}
