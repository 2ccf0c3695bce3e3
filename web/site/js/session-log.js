// "Save the log": the session's transcript, line for line as qtr4-cli --log writes it, saved as a
// file the person keeps (a Blob and an <a download>: nothing leaves the browser otherwise). The
// engine makes every line; of the browser it writes only the name and version given here.
import { engine } from './engine-bridge.js';
import { showPageMessage } from './panel-view.js';
import { texts } from './texts.js';

// First match first: Edge and Opera also name the Chrome they are built on.
const browserMarks = [
  ['Edge', /Edg\/(\d+)/],
  ['Opera', /OPR\/(\d+)/],
  ['Firefox', /Firefox\/(\d+)/],
  ['Chromium', /Chromium\/(\d+)/],
  ['Chrome', /Chrome\/(\d+)/],
  ['Safari', /Version\/(\d+)\S* .*Safari\//],
];

// The browser's name and major version for the log's head, and nothing else of the user agent,
// which also names the system and its version.
export function browserForLog(agent = navigator.userAgent) {
  for (const [name, mark] of browserMarks) {
    const found = mark.exec(agent);
    if (found) return `${name} ${found[1]}`;
  }
  return texts.anotherBrowser;
}

// One file's address at a time: the one before is let go when the next is made, long after its
// download has begun.
let fileUrl = null;

function saveTheLog() {
  let text;
  try {
    text = engine.transcript();
  } catch (error) {
    showPageMessage(texts.logFailed + error);
    return;
  }
  if (fileUrl) URL.revokeObjectURL(fileUrl);
  fileUrl = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = fileUrl;
  link.download = texts.logFileName;
  link.hidden = true;
  // Firefox follows only a link that stands in the document.
  document.body.append(link);
  link.click();
  link.remove();
}

// Shows "Save the log" once a run has begun, so that the log holds an exchange; it stays for the
// rest of the session, after "Exit" too. Saving only reads the engine's lines, so the button
// stays usable while a run goes on.
export function offerTheLog() {
  const row = document.getElementById('log-row');
  if (!row.hidden) return;
  const button = document.getElementById('save-log');
  button.textContent = texts.saveLog;
  button.addEventListener('click', saveTheLog);
  row.hidden = false;
}
