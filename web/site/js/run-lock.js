// The runs of every tab of the page, told to each other with the browser's Web Locks (the page's
// oldest browsers have them; locks reach every tab of the origin and are let go when a tab closes
// or reloads): each run holds the lock shared while it lasts, and taking a new version holds it
// alone, so the one never overlaps the other in any tab. A lock's requests are granted in order,
// so a run asked for while a take-over waits starts after it.
const name = `qtr4-updater-runs ${new URL('.', location.href).pathname}`;

// Runs `run` (which returns a promise) once no take-over holds the lock, holding it until `run`
// has settled.
export function whileRunning(run) {
  return navigator.locks.request(name, { mode: 'shared' }, run);
}

// Calls `take` once no run of any tab holds the lock, and holds it until `take` has settled;
// `whileWaiting()` first when the lock is not free at once.
export async function whenNoRunAnywhere(take, whileWaiting) {
  const takenAtOnce = await navigator.locks.request(name, { mode: 'exclusive', ifAvailable: true }, async (lock) => {
    if (lock) await take();
    return lock !== null;
  });
  if (takenAtOnce) return;
  whileWaiting();
  await navigator.locks.request(name, { mode: 'exclusive' }, take);
}
