// The browser's screen wake lock as the page meets it, put in place before the page's script: one
// that grants every request, or none at all (a browser without one). Each request and release is
// recorded in window.qtr4WakeLock.log; `drop()` lets go of the held lock as a browser does when
// the page is hidden, firing the sentinel's "release".
export async function installWakeLock(page, { available = true } = {}) {
  await page.evaluateOnNewDocument(fakeWakeLock, available);
}

// Runs in the page, before its own script.
function fakeWakeLock(available) {
  const log = [];
  const held = new Set();
  window.qtr4WakeLock = {
    log,
    drop() {
      for (const sentinel of held) sentinel.let('dropped');
    },
  };
  if (!available) {
    delete Navigator.prototype.wakeLock;
    return;
  }
  class Sentinel extends EventTarget {
    constructor(type) {
      super();
      this.type = type;
      this.released = false;
    }
    let(how) {
      if (this.released) return;
      this.released = true;
      held.delete(this);
      log.push({ event: how, at: performance.now() });
      this.dispatchEvent(new Event('release'));
    }
    async release() {
      this.let('release');
    }
  }
  const wakeLock = {
    async request(type) {
      const sentinel = new Sentinel(type);
      held.add(sentinel);
      log.push({ event: 'request', type, at: performance.now() });
      return sentinel;
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => wakeLock });
}
