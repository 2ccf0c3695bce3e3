// The page's own words: what it tells a person about the browser, the session and the platform.
// The updater's words (captions, buttons, boxes, steps) are the engine's, and those the page's
// words quote are filled in from it through `fact(key)`.
import { oldestBrowsers } from './browser-needs.js';
import { sequencerTrials } from './figures.js';

const browsersThatWork =
  'Chrome, Edge and Opera on Windows, macOS, Linux and ChromeOS support it, and Firefox does ' +
  'after asking for a site permission.';
const sequencerCommand = 'sudo modprobe -r snd-seq-midi && sudo modprobe snd-seq-midi output_buffer_size=65536';
const { defaultBufferBytes, firefoxCutAt, chromiumCuts } = sequencerTrials;
const chromiumCutCounts = `${chromiumCuts.slice(0, -1).join(', ')} and ${chromiumCuts.at(-1)}`;

function megabytes(bytes) {
  return (bytes / 1e6).toFixed(1);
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
  // How to go on where a run left only "Exit".
  onlyExitLeft:
    'To check or update the QTR-4 again, reload this page and choose its ports again. The ' +
    'device keeps everything written to it so far, and an update that did not finish can ' +
    'simply be run again.',
  // How to go on where a version check could not identify the device: only the lists and "Exit"
  // are left, and no run can start from them.
  identificationFailed:
    'The chosen ports did not lead to a QTR-4 that answered. Check that the QTR-4 is connected ' +
    'and its cable firmly plugged in at both ends, then reload this page, choose the ' +
    "QTR-4's ports in both lists and check again.",
  restartFirefox:
    'Firefox does not reach a MIDI device again once it has been disconnected while Firefox ' +
    'was running, not even after a reload: if the QTR-4 was disconnected since Firefox ' +
    'started, quit Firefox completely and start it again before you update.',
  // Beside the panel on Linux: the text before the command, the command, the text after it.
  linuxSequencer: (fact) => [
    "On Linux the browser's MIDI passes through ALSA's sequencer, whose output buffer holds " +
      `${defaultBufferBytes} bytes unless set otherwise, and the update sends ${fact('codePacketBytes')}-byte ` +
      'messages. With that default, in one series of our trials Firefox cut every one of them ' +
      `at ${firefoxCutAt} bytes, so the device refused them and the update stopped right after the first ` +
      `region had been erased; Chromium cut ${chromiumCutCounts} of them in three updates and sent each ` +
      `again whole, but an update may still end with "${fact('transferError')}". Before ` +
      'updating, run ',
    sequencerCommand,
    ', or use the desktop updater.',
  ],
  // The confirmation's shorter form of the Linux note.
  linuxBeforeUpdate: (fact) => [
    `Linux: unless ALSA's sequencer has room for the update's ${fact('codePacketBytes')}-byte ` +
      'messages, the browser may cut them; Firefox has cut every one, so that the update ' +
      'stopped after the first region had been erased (Chromium cut some and sent them again). ' +
      'Cancel and run ',
    sequencerCommand,
    ' first, or use the desktop updater.',
  ],
  // While the update runs, below the confirmation's warning where the screen cannot be kept on.
  keepAwake: 'This browser cannot keep the screen on by itself: keep this computer awake and this page visible until then.',
  timeLeft: (seconds) => {
    const minutes = Math.floor(seconds / 60);
    return `About ${minutes > 0 ? `${minutes} min ` : ''}${seconds % 60} s left`;
  },
  // Once a new version of the site is ready to be taken, before the button that takes it.
  newVersionReady: 'A new version of the updater is ready:',
  reload: 'Reload',
  confirmWarning: (fact) =>
    `Do not disconnect the QTR-4 or close this page until the page shows "${fact('updateComplete')}".`,
};
