// The page kept for visits without the network: the service worker (sw.js) that keeps this
// version of the site, and the offer of a new version once the worker has one ready. A new version
// is taken only when the person asks for it, and only at a moment when no run is going in any tab
// of the page (run-lock.js): Reload waits for the runs of other tabs to end, and a run asked for in
// this tab meanwhile puts the take-over aside until the person asks again. The waiting worker is
// then told to take over, and the page reloads once it has. During a run the offer stands aside.
import { runActive, whenRunsChange } from './runs.js';
import { whenNoRunAnywhere } from './run-lock.js';
import { texts } from './texts.js';

const offer = document.getElementById('new-version');
// How to take the new version, once there is one: `take`, and whether it changes every tab
// (`inEveryTab`: the waiting worker takes over) or only reloads this one into a version taken.
let newVersion = null;
// True from Reload until the new version is taken or put aside.
let taking = false;

function showOffer() {
  if (!newVersion || runActive()) {
    offer.replaceChildren();
    return;
  }
  // While Reload waits, the line says so (or stays as it was, when the lock was free at once).
  if (taking || offer.querySelector('#reload')) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'reload';
  button.textContent = texts.reload;
  button.addEventListener('click', () => {
    if (runActive() || taking) return;
    taking = true;
    const { take, inEveryTab } = newVersion;
    (inEveryTab ? whenNoRunAnywhere(take, () => showLine(texts.newVersionWaits)) : take()).finally(() => {
      taking = false;
      showOffer();
    });
  });
  showLine(`${texts.newVersionReady} `, button);
}

// Filled in rather than shown, so that screen readers announce it (the box is a status).
function showLine(...content) {
  const line = document.createElement('p');
  line.className = 'new-version';
  line.append(...content);
  offer.replaceChildren(line);
}

// Reloads the page, unless a run was asked for since the person agreed. Resolves never once the
// page is on its way out, so that the lock stays held until it has gone.
function reloadUnlessRunning() {
  if (runActive()) return Promise.resolve();
  location.reload();
  return new Promise(() => {});
}

// `worker` of a new version, installed and waiting while this page's version is in use.
function offerWhenWaiting(worker) {
  const offerIfWaiting = () => {
    if (worker.state !== 'installed' || !navigator.serviceWorker.controller) return;
    // Called with the run lock held alone: no run is going in any tab, and none can start.
    const take = async () => {
      if (worker.state !== 'installed') return reloadUnlessRunning();
      if (runActive()) return;
      const taken = new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
        worker.addEventListener('statechange', () => worker.state === 'redundant' && resolve());
      });
      worker.postMessage('take-over');
      await taken;
      return reloadUnlessRunning();
    };
    newVersion = { take, inEveryTab: true };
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
    // Another of the site's pages took a new version (or this one did, and a run was asked for
    // since): this one offers to reload into it once no run is going. The first version taking
    // over the page it was installed from is this page's own.
    if (controlled) {
      newVersion = { take: reloadUnlessRunning, inEveryTab: false };
      showOffer();
    }
    controlled = true;
  });
  if (registration.waiting) offerWhenWaiting(registration.waiting);
  if (registration.installing) offerWhenWaiting(registration.installing);
  registration.addEventListener('updatefound', () => offerWhenWaiting(registration.installing));
}
