// The screen kept on while an update runs, where the browser has a screen wake lock. The browser
// lets go of the lock whenever the page is hidden, so it is asked again each time the page is
// shown while it is wanted.
let wanted = false;
let sentinel = null;

async function request() {
  try {
    const lock = await navigator.wakeLock.request('screen');
    if (!wanted) {
      await lock.release();
      return false;
    }
    sentinel = lock;
    lock.addEventListener('release', () => {
      if (sentinel === lock) sentinel = null;
    });
    return true;
  } catch {
    // Refused (the page hidden, a power saving mode, a policy): the warning asks the person.
    return false;
  }
}

function requestAgainWhenShown() {
  if (wanted && !sentinel && document.visibilityState === 'visible') request();
}

// Resolves to whether the screen is kept on.
export async function keepScreenOn() {
  if (!('wakeLock' in navigator)) return false;
  wanted = true;
  document.addEventListener('visibilitychange', requestAgainWhenShown);
  return request();
}

export function letScreenSleep() {
  wanted = false;
  document.removeEventListener('visibilitychange', requestAgainWhenShown);
  const lock = sentinel;
  sentinel = null;
  lock?.release().catch(() => {});
}
