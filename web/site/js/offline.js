// The page kept for visits without the network: the service worker (sw.js) that keeps this
// version of the site, and the offer of a new version once the worker has one ready. A new version
// is taken only when the person asks for it while no run is going: the waiting worker is then
// told to take over, and the page reloads once it has. During a run the offer stands aside.
import { runActive, whenRunsChange } from './runs.js';
import { texts } from './texts.js';

const offer = document.getElementById('new-version');
// How to take the new version, once there is one.
let takeNewVersion = null;
let reloadWhenTaken = false;

function showOffer() {
  if (!takeNewVersion || runActive()) {
    offer.replaceChildren();
    return;
  }
  if (offer.childElementCount > 0) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'reload';
  button.textContent = texts.reload;
  button.addEventListener('click', () => {
    if (!runActive()) takeNewVersion();
  });
  const line = document.createElement('p');
  line.className = 'new-version';
  line.append(`${texts.newVersionReady} `, button);
  // Filled in rather than shown, so that screen readers announce it (the box is a status).
  offer.replaceChildren(line);
}

// `worker` of a new version, installed and waiting while this page's version is in use.
function offerWhenWaiting(worker) {
  const offerIfWaiting = () => {
    if (worker.state !== 'installed' || !navigator.serviceWorker.controller) return;
    takeNewVersion = () => {
      if (worker.state !== 'installed') return location.reload();
      reloadWhenTaken = true;
      worker.postMessage('take-over');
    };
    showOffer();
  };
  worker.addEventListener('statechange', offerIfWaiting);
  offerIfWaiting();
}

// Registers the worker (once the page is ready, so that its copies of the files need not compete
// with the page's own) and offers each new version it finds. Where the browser keeps nothing for
// the site (no service workers, a page opened from a file, a private window), the page simply
// works online.
export async function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  let registration;
  try {
    registration = await navigator.serviceWorker.register('sw.js');
  } catch {
    return;
  }
  whenRunsChange(showOffer);
  let controlled = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (reloadWhenTaken) {
      location.reload();
      return;
    }
    // Another of the site's pages took a new version: this one offers to reload into it. The
    // first version taking over the page it was installed from is this page's own.
    if (controlled) {
      takeNewVersion = () => location.reload();
      showOffer();
    }
    controlled = true;
  });
  if (registration.waiting) offerWhenWaiting(registration.waiting);
  if (registration.installing) offerWhenWaiting(registration.installing);
  registration.addEventListener('updatefound', () => offerWhenWaiting(registration.installing));
}
