// The page's start: the engine first, then the images and the MIDI ports side by side, then the
// panel. Every word, state and step of the updater itself comes from the engine; the modules
// beside this one are the page's side of it (docs/web.md lists them).
import { tooOldForThePage } from './browser-needs.js';
import { showNotice } from './dialogs.js';
import { engine, startEngine } from './engine-bridge.js';
import { showFirstSteps } from './first-steps.js';
import { fetchImages, loadingUpdater, showLoading, storeImages } from './loading.js';
import { midiSources } from './midi-ports.js';
import { showPlatformNote } from './notes.js';
import { keepForOffline } from './offline.js';
import { framedByAnotherOrigin, refuseTheFrame } from './own-window.js';
import { showLists, showPageMessage, showStep } from './panel-view.js';
import { confirmUpdate, runEnded, showBytes, showControls, startSession } from './runs.js';
import { browserForLog } from './session-log.js';
import { texts } from './texts.js';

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
  showFirstSteps();
  showLoading(loadingUpdater);
  try {
    await startEngine({ showLists, showControls, showStep, showBytes, showNotice, confirmUpdate, runEnded });
  } catch (error) {
    showLoading('');
    showPageMessage(texts.engineFailed + error);
    return;
  }
  showPlatformNote();
  const [sources, images] = await Promise.all([midiSources(showPageMessage), fetchImages()]);
  storeImages(images);
  startSession(sources);

  await engine.open(browserForLog());
  showLoading('');
  const panel = document.getElementById('panel');
  panel.setAttribute('aria-busy', 'false');
  document.body.dataset.ready = 'true';
  performance.mark('qtr4-ready');
  keepForOffline();
}

start();
