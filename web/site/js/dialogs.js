// The page's modal dialogs: the engine's boxes (one "OK") and the confirmation before an update.
import { confirmationGuardMs } from './figures.js';
import { notesBeforeUpdate } from './notes.js';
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
// (OK, Enter or Escape).
export function showNotice(notice) {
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
  return showModal(dialog, $('notice-ok'));
}

// Until this moment of the page's clock, "Update" and Enter in the confirmation do nothing, and
// a repeated Enter never does: the key or click that pressed "Execute" must not answer it.
// Escape and "Cancel" answer at once.
let updateUsableAt = Infinity;

$('confirm').addEventListener(
  'keydown',
  (event) => {
    if (event.key !== 'Enter' || (!event.repeat && performance.now() >= updateUsableAt)) return;
    event.preventDefault();
    event.stopPropagation();
  },
  { capture: true },
);
$('confirm-update').addEventListener('click', (event) => {
  if (performance.now() < updateUsableAt) event.preventDefault();
});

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
  updateUsableAt = performance.now() + confirmationGuardMs;
  return (await showModal($('confirm'), $('confirm-cancel'))) === 'update';
}
