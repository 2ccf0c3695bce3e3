// The page's own words: what it tells a person about the browser, the session and the platform.
// The updater's words (captions, buttons, boxes, steps) are the engine's, and those the page's
// words quote are filled in from it through `fact(key)`.
import { oldestBrowsers } from './browser-needs.js';
import { sequencerTrials, timeLeftEstimate } from './figures.js';

const browsersThatWork =
  'Chrome, Edge and Opera on Windows, macOS, Linux and ChromeOS support it, and Firefox does ' +
  'after asking for a site permission.';
const { defaultBufferBytes, firefoxCutAt, chromiumCuts, ampleBufferBytes } = sequencerTrials;
// The kernel module of the sequencer's MIDI client, and the option that gives it room.
const sequencerModule = 'snd-seq-midi';
const sequencerOption = `${sequencerModule} output_buffer_size=${ampleBufferBytes}`;
const chromiumCutCounts = `${chromiumCuts.slice(0, -1).join(', ')} and ${chromiumCuts.at(-1)}`;

function megabytes(bytes) {
  return (bytes / 1e6).toFixed(1);
}

// "1 min 30 s", "1 min", "45 s", rounded up: an estimate, which should not promise more than it
// knows.
export function aboutDuration(seconds) {
  const step = timeLeftEstimate.roundToSeconds;
  const rounded = Math.max(step, Math.ceil(seconds / step) * step);
  const minutes = Math.floor(rounded / 60);
  const rest = rounded % 60;
  return [minutes > 0 ? `${minutes} min` : '', rest > 0 ? `${rest} s` : ''].filter(Boolean).join(' ');
}

export const texts = {
  // What an empty list of ports shows in place of a port.
  noPort: 'No MIDI device found',
  tooOld:
    `This browser is too old for this page: it needs Chrome or Edge ${oldestBrowsers.chromium}, ` +
    `or Firefox ${oldestBrowsers.firefox}, or a later version.`,
  noWebMidi:
    'This browser cannot reach MIDI devices (it has no Web MIDI), so it cannot update the QTR-4. ' +
    browsersThatWork,
  sysexRefused:
    'The browser did not allow this page to exchange System Exclusive messages with MIDI ' +
    'devices, which the update needs. Allow MIDI device control for this site in the ' +
    "browser's site settings and reload the page. " +
    browsersThatWork,
  midiUnavailable:
    "The browser could not reach this computer's MIDI system. Check that the QTR-4 is " +
    'connected and that no other program holds its ports, then reload the page. The browser said: ',
  engineFailed: 'The updater could not be started in this browser: ',
  engineStopped: 'The updater stopped with an error; reload the page to start again. The error: ',
  ended:
    'The session has ended and the MIDI ports are closed. You may close this tab, or reload ' +
    'the page to start again.',
  leaveDuringUpdate: 'The firmware update is still running.',
  // While the browser asks the person whether the page may use MIDI devices.
  answerMidiQuestion: "Answer the browser's question about MIDI devices…",
  loadingImages: (arrived, total) =>
    `Loading the firmware images: ${megabytes(arrived)}` + (total > 0 ? ` of ${megabytes(total)} MB…` : ' MB so far…'),
  // The QTR-4's port reported gone while a run lasts, after "Update" and before it; the engine's
  // own box follows when its wait for the device ends.
  unpluggedDuringUpdate:
    'The QTR-4 was disconnected, so the update stops midway. The QTR-4 keeps what was written ' +
    'so far, and the update can simply be run again: connect the QTR-4 again, and once this ' +
    'run has ended, run the update again.',
  unpluggedDuringRun:
    'The QTR-4 was disconnected, and nothing was written to it: connect it again, and once ' +
    'this run has ended, start it again.',
  // In their place once the run has ended while the QTR-4's port is still gone.
  unpluggedAfterUpdate:
    'The QTR-4 was disconnected, so the update stopped midway. The QTR-4 keeps what was written ' +
    'so far: connect it again, then run the update again.',
  unpluggedAfterRun: 'The QTR-4 was disconnected, and nothing was written to it: connect it again, then start again.',
  // In place of any of them, once the run has ended and the QTR-4's port is back.
  pluggedBack: 'The QTR-4 was disconnected during the last run and is connected again.',
  // The step where a run stopped, and the versions a completed update left on the device.
  stoppedDuring: (step) => `Stopped during ${step}`,
  nowOnDevice: (versions) => `Now on the QTR-4: ${versions}.`,
  // Below the plan in the confirmation: what it writes and how long a QTR-4 typically takes.
  planSummary: (bytes, seconds) => `${megabytes(bytes)} MB to write: about ${aboutDuration(seconds)}.`,
  restartFirefox:
    'Firefox does not reach a MIDI device again once it has been disconnected while Firefox ' +
    'was running, not even after a reload: if the QTR-4 was disconnected since Firefox ' +
    'started, quit Firefox completely and start it again before you update.',
  // On Linux, beside the panel and in the confirmation (notes.js): one sentence before the
  // command, and behind a disclosure why and what the command does, the same in both places.
  linuxSequencer: "On Linux the browser may cut the update's messages: run this command before you update, or use the desktop updater.",
  linuxBeforeUpdate:
    'On Linux, if you have not run this command since the computer started, cancel and run it first, or use the desktop updater.',
  sequencerCommand: `sudo modprobe -r ${sequencerModule} && sudo modprobe ${sequencerOption}`,
  sequencerDisclosure: 'Why, and what the command does',
  // The button beside a line to copy, and what it says once pressed.
  copy: 'Copy',
  copied: 'Copied',
  copySelected: 'Selected: press Ctrl+C',
  sequencerWhy: (fact) =>
    "The browser's MIDI passes through ALSA's sequencer, which gives each MIDI port an output buffer " +
    `of ${defaultBufferBytes} bytes unless told otherwise, less than the update's ${fact('codePacketBytes')}-byte ` +
    'messages. With that buffer, in one series of our trials Firefox cut every one of them at ' +
    `${firefoxCutAt} bytes, so the device refused them and the update stopped right after the first region ` +
    `had been erased; Chromium cut ${chromiumCutCounts} of them in three updates and sent each again whole, ` +
    `but an update may still end with "${fact('transferError')}".`,
  // The parts at odd places are names to type, which never break (notes.js).
  sequencerRemedy: [
    "The command unloads the sequencer's MIDI client, the kernel module ",
    sequencerModule,
    `, and loads it again with an output buffer of ${ampleBufferBytes} bytes. That lasts until the ` +
      'computer restarts; to keep it, put this line in a file in ',
    '/etc/modprobe.d/',
    ':',
  ],
  sequencerKeptLine: `options ${sequencerOption}`,
  // Only in Firefox: it does not reach a port again that went away while it ran (restartFirefox).
  sequencerInFirefox:
    'The command takes the MIDI ports away for a moment, as disconnecting the QTR-4 does: if Firefox ' +
    'was running then, quit it completely and start it again before you update.',
  sequencerDesktop:
    "The desktop updater writes to the QTR-4's raw MIDI device itself, whole messages at a time, so it " +
    'needs none of this.',
  // While the update runs, below the confirmation's warning where the screen cannot be kept on.
  keepAwake: 'This browser cannot keep the screen on by itself: keep this computer awake and this page visible until then.',
  // Right under the bar while the update runs: its bytes in megabytes, and the time left once it
  // can be estimated (null before).
  writtenSoFar: (written, total, seconds) =>
    `${megabytes(written)} of ${megabytes(total)} MB written` + (seconds === null ? '' : `, about ${aboutDuration(seconds)} left`),
  // What a screen reader hears of the update's progress between its steps: the tenth reached, and
  // the time left once it can be estimated (null before).
  progressSaid: (percent, seconds) => `${percent}% written` + (seconds === null ? '.' : `, about ${aboutDuration(seconds)} left.`),
  // The panel's hint where the browser refused the page System Exclusive messages: pressing
  // "Rescan Device" cannot help then.
  allowSysexHint: "Allow this site to control MIDI devices in the browser's site settings, then reload the page.",
  // Under the panel once the Version report's box has closed: the report, a line per region.
  versionReportTitle: 'The last Version report',
  versionReportLine: (region, onDevice, inUpdate) => `${region}: ${onDevice} on the QTR-4, ${inUpdate} in this update.`,
  // "Save the log", the file it saves, and how its head names a browser it does not know.
  saveLog: 'Save the log',
  logFileName: 'qtr4-updater-log.txt',
  anotherBrowser: 'another browser',
  logFailed: 'The log could not be saved: ',
  // Once a new version of the site is ready to be taken, before the button that takes it.
  newVersionReady: 'A new version of the updater is ready:',
  reload: 'Reload',
  // After Reload, while a run in another tab of the page keeps the new version waiting.
  newVersionWaits: 'The new version is taken once the run in another tab of the updater has ended.',
  // In another site's frame, before the link that opens the page in a tab of its own.
  framedByAnotherSite:
    'The updater runs only in a window of its own, not inside another site, so nothing was started here.',
  openInOwnWindow: 'Open the updater in a tab of its own',
  confirmWarning: (fact) =>
    `Do not disconnect the QTR-4 or close this page until the page shows "${fact('updateComplete')}".`,
};
