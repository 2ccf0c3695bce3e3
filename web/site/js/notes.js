// The notes for one platform: ALSA's sequencer on Linux (beside the panel, and again in the
// confirmation) and Firefox's deafness after a disconnection.
import { engine } from './engine-bridge.js';
import { texts } from './texts.js';

// ChromeOS names itself CrOS and reaches MIDI its own way.
function onLinux() {
  const agent = navigator.userAgent;
  return /Linux/.test(agent) && !/CrOS|Android/.test(agent);
}

const inFirefox = () => /Firefox\//.test(navigator.userAgent);

function element(tag, ...children) {
  const made = document.createElement(tag);
  made.append(...children);
  return made;
}

// The parts at odd places are names to type: code, kept on one line.
function paragraphOf(parts) {
  return element('p', ...parts.map((part, place) => (place % 2 === 1 ? element('code', part) : part)));
}

// Copies `text` where the browser lets the page; where it does not, selects it in `block`, so
// that the keys copy it. `button` says which happened.
async function copy(text, block, button) {
  try {
    await navigator.clipboard.writeText(text);
    button.textContent = texts.copied;
  } catch (refused) {
    window.getSelection().selectAllChildren(block);
    button.textContent = texts.copySelected;
  }
}

// A line to copy, whole: it scrolls sideways in its box rather than break, so that what a person
// selects is what must be typed; the focus lets the keys scroll it. Its button copies it all,
// the part out of view too.
function lineToCopy(text) {
  const block = element('pre', element('code', text));
  block.className = 'line-to-copy';
  block.tabIndex = 0;
  const button = element('button', texts.copy);
  button.type = 'button';
  button.addEventListener('click', () => copy(text, block, button));
  const line = element('div', block, button);
  line.className = 'copy-line';
  return line;
}

// One sentence, the command, and why behind a disclosure, closed: the sentence is what a person
// needs to act, and the details are the same wherever the note stands.
function sequencerNote(sentence) {
  const details = element(
    'details',
    element('summary', texts.sequencerDisclosure),
    element('p', texts.sequencerWhy(engine.fact)),
    paragraphOf(texts.sequencerRemedy),
    lineToCopy(texts.sequencerKeptLine),
    ...(inFirefox() ? [element('p', texts.sequencerInFirefox)] : []),
    element('p', texts.sequencerDesktop),
  );
  const note = element('div', element('p', sentence), lineToCopy(texts.sequencerCommand), details);
  note.className = 'sequencer-note';
  return note;
}

export function showPlatformNote() {
  const note = document.getElementById('platform-note');
  note.replaceChildren(
    ...(onLinux() ? [sequencerNote(texts.linuxSequencer)] : []),
    ...(inFirefox() ? [element('p', texts.restartFirefox)] : []),
  );
  note.hidden = note.childElementCount === 0;
}

// What the confirmation adds on this platform (nothing but on Linux).
export function notesBeforeUpdate() {
  return onLinux() ? [sequencerNote(texts.linuxBeforeUpdate)] : [];
}
