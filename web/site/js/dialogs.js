// The page's modal dialogs: the engine's boxes (one "OK") and the confirmation before an update.
import { confirmationGuardMs } from './figures.js';
import { notesBeforeUpdate } from './notes.js';
import { showVersionReport } from './panel-view.js';
import { texts } from './texts.js';

const $ = (id) => document.getElementById(id);

// Opens `dialog` modal with the focus on `button`; resolves with its return value once it has
// closed (Escape: ''), and gives the focus back.
function showModal(dialog, button) {
  const focusBefore = document.activeElement;
  dialog.returnValue = '';
  return new Promise((resolve) => {
    dialog.addEventListener(
      'close',
      () => {
        if (focusBefore && focusBefore !== document.body && !focusBefore.disabled) focusBefore.focus();
        resolve(dialog.returnValue);
      },
      { once: true },
    );
    dialog.showModal();
    button.focus();
  });
}

// A modal dialog with one "OK" and, after a failure, what to do; resolves once it is dismissed
// (OK, Enter or Escape). The Version report (the box in columns) stays under the panel after it.
export async function showNotice(notice) {
  const dialog = $('notice');
  $('notice-title').textContent = notice.title;
  // A box without a title has no heading at all; its text names it.
  $('notice-title').hidden = !notice.title;
  const text = $('notice-text');
  text.textContent = notice.text;
  text.classList.toggle('columns', notice.inColumns);
  // What to do next, in the engine's words, beside its own text, which stays as it is.
  $('notice-advice').textContent = notice.advice;
  $('notice-advice').hidden = !notice.advice;
  dialog.dataset.kind = notice.warning ? 'warning' : 'information';
  // A box without a title is named by its text.
  dialog.setAttribute('aria-labelledby', notice.title ? 'notice-title' : 'notice-text');
  const answer = await showModal(dialog, $('notice-ok'));
  if (notice.inColumns) showVersionReport(notice.text);
  return answer;
}

// In the confirmation's first confirmationGuardMs no key and no click answers it: the key or
// click that pressed "Execute" (a second Enter, a key held down, a double click) must not. The
// guard goes by each event's own time stamp, when the person pressed, not when a busy page came
// to handle it. A key or button that went down during the guard stays held back until it is up
// again: Space clicks on its keyup, and Firefox sends Enter's keypress in a task of its own after
// the keydown, by when the confirmation may have opened and taken the focus.
let guardEndsAt = -Infinity;
const answeringKeys = new Set(['Enter', ' ', 'Escape']);
const keysHeld = new Set();
let pointerHeld = false;

const confirmation = $('confirm');
const inGuard = (event) => event.timeStamp < guardEndsAt;

function holdBack(event) {
  event.preventDefault();
  event.stopImmediatePropagation();
}

// What answers the confirmation: its two buttons, and Escape wherever the focus is. A disclosure
// or "Copy" in its notes answers nothing and is never held back.
const answers = (event) => event.target instanceof Element && event.target.closest('#confirm .dialog-buttons button') !== null;

function guardKey(event) {
  if (!confirmation.open || !answeringKeys.has(event.key)) return;
  if (event.key !== 'Escape' && !answers(event)) return;
  if (event.type === 'keydown' && (inGuard(event) || event.repeat)) keysHeld.add(event.key);
  const held = keysHeld.has(event.key);
  if (event.type === 'keyup') keysHeld.delete(event.key);
  if (held || inGuard(event)) holdBack(event);
}

function guardPointer(event) {
  if (!confirmation.open || !answers(event)) return;
  if (event.type === 'pointerdown') pointerHeld = inGuard(event);
  const held = pointerHeld;
  if (event.type === 'click') pointerHeld = false;
  if (event.type === 'click' && (held || inGuard(event))) holdBack(event);
}

for (const type of ['keydown', 'keypress', 'keyup']) window.addEventListener(type, guardKey, { capture: true });
for (const type of ['pointerdown', 'click']) window.addEventListener(type, guardPointer, { capture: true });
// Whatever else would close it early: a submission, or the browser's own close request.
for (const type of ['submit', 'cancel']) {
  confirmation.addEventListener(
    type,
    (event) => {
      if (performance.now() < guardEndsAt || keysHeld.size > 0) holdBack(event);
    },
    { capture: true },
  );
}

// The plan of the update before anything is erased (`plan`: its regions in words, the bytes it
// writes and the seconds it is expected to take), with `warning`; resolves with true for
// "Update". The focus opens on "Cancel".
export async function confirmUpdate(plan, warning) {
  $('confirm-plan').replaceChildren(
    ...plan.regions.map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }),
  );
  $('confirm-summary').textContent = texts.planSummary(plan.bytes, plan.seconds);
  $('confirm-warning').textContent = warning;
  const notes = $('confirm-linux');
  notes.replaceChildren(...notesBeforeUpdate());
  notes.hidden = notes.childElementCount === 0;
  keysHeld.clear();
  pointerHeld = false;
  const answer = showModal(confirmation, $('confirm-cancel'));
  guardEndsAt = performance.now() + confirmationGuardMs;
  return (await answer) === 'update';
}
