// The page's start: the images are on their way from the first moment (the page's head asks for
// them beside the engine and the modules), and the MIDI access is asked for at once; the engine,
// then the lists while the images arrive; the runs once they are in. Every word, state and step of the updater itself comes
// from the engine; the modules beside this one are the page's side of it (docs/web.md lists them).
import { tooOldForThePage } from './browser-needs.js';
import { engine, startEngine } from './engine-bridge.js';
import { fetchImages, nextTask, showLoading } from './loading.js';
import { midiSources } from './midi-ports.js';
import { showPlatformNote } from './notes.js';
import { keepForOffline } from './offline.js';
import { framedByAnotherOrigin, refuseTheFrame } from './own-window.js';
import { showLists, showPageMessage, showStep } from './panel-view.js';
import { confirmUpdate, runEnded, showBytes, showControls, showNotice, startSession } from './runs.js';
import { browserForLog } from './session-log.js';
import { texts } from './texts.js';

// The engine checks each image once all are in, in slot order (as the window loads them), each in
// a task of its own; then the runs may start.
async function checkImages() {
  for (let slot = 0; slot < engine.imageFiles().length; ++slot) {
    await nextTask();
    await engine.checkImage(slot);
  }
  engine.imagesIn();
}

async function start() {
  if (framedByAnotherOrigin()) {
    showLoading('');
    refuseTheFrame();
    return;
  }
  if (tooOldForThePage()) {
    showLoading('');
    showPageMessage(texts.tooOld);
    return;
  }
  const images = fetchImages();
  // The browser's question about MIDI devices, if it asks one, stands while the rest arrives.
  const sources = midiSources(showPageMessage);
  try {
    await startEngine({ showLists, showControls, showStep, showBytes, showNotice, confirmUpdate, runEnded });
  } catch (error) {
    showLoading('');
    showPageMessage(texts.engineFailed + error);
    return;
  }
  images.attach({ begin: engine.imageBegin, piece: engine.imagePiece });
  showPlatformNote();
  startSession(await sources);
  await engine.open(browserForLog());
  const panel = document.getElementById('panel');
  panel.setAttribute('aria-busy', 'false');
  performance.mark('qtr4-lists');

  await images.allIn;
  await checkImages();
  showLoading('');
  document.body.dataset.ready = 'true';
  performance.mark('qtr4-ready');
  keepForOffline();
}

start();
