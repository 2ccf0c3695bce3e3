// The notes for one platform: ALSA's sequencer on Linux (beside the panel, and shorter in the
// confirmation) and Firefox's deafness after a disconnection.
import { engine } from './engine-bridge.js';
import { texts } from './texts.js';

// ChromeOS names itself CrOS and reaches MIDI its own way.
function onLinux() {
  const agent = navigator.userAgent;
  return /Linux/.test(agent) && !/CrOS|Android/.test(agent);
}

function paragraphOf(...parts) {
  const paragraph = document.createElement('p');
  paragraph.append(...parts);
  return paragraph;
}

// `text(fact)` gives the words before the command, the command and the words after it.
function sequencerParagraph(text) {
  const [before, command, after] = text(engine.fact);
  const code = document.createElement('code');
  code.textContent = command;
  return paragraphOf(before, code, after);
}

function firefoxParagraphs() {
  return /Firefox\//.test(navigator.userAgent) ? [paragraphOf(texts.restartFirefox)] : [];
}

export function showPlatformNote() {
  const note = document.getElementById('platform-note');
  note.replaceChildren(...(onLinux() ? [sequencerParagraph(texts.linuxSequencer)] : []), ...firefoxParagraphs());
  note.hidden = note.childElementCount === 0;
}

// The paragraphs the confirmation adds on this platform (none but on Linux).
export function notesBeforeUpdate() {
  return onLinux() ? [sequencerParagraph(texts.linuxBeforeUpdate)] : [];
}
