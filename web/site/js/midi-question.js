// Whether the browser is asking the person about MIDI devices: from the page's request for MIDI
// access until the browser settles it, while the browser says it would ask (the permission's state
// 'prompt'). A browser that cannot say (no Permissions API, or none for MIDI) is taken to be asking
// once the page waits for nothing else: nothing but the person holds up a request that long.
let pending = false;
let refused = false; // the browser refused MIDI access with System Exclusive messages
let wouldAsk = null; // true or false as the browser says; null where it cannot say
let changed = () => {};

async function browserWouldAsk() {
  try {
    const status = await navigator.permissions.query({ name: 'midi', sysex: true });
    return status.state === 'prompt';
  } catch {
    return null;
  }
}

// True for the browser's no to MIDI access with System Exclusive messages (the person said no,
// or a setting does), rather than a MIDI system it could not reach.
export const isRefusal = (error) => error?.name === 'NotAllowedError' || error?.name === 'SecurityError';

// Asks the browser for MIDI access with System Exclusive messages; settles as the browser does.
export function requestMidiAccess() {
  const request = navigator.requestMIDIAccess({ sysex: true });
  pending = true;
  const settled = () => {
    pending = false;
    changed();
  };
  request.then(settled, (error) => {
    refused = isRefusal(error);
    settled();
  });
  // The browser may answer this after the request has settled, when there is nothing more to say.
  browserWouldAsk().then((answer) => {
    wouldAsk = answer;
    if (pending) changed();
  });
  changed();
  return request;
}

// True while the question is open; `nothingElseAwaited`: whether the page waits for nothing else.
export function midiQuestionOpen(nothingElseAwaited) {
  return pending && (wouldAsk ?? nothingElseAwaited);
}

// `listener()` runs whenever midiQuestionOpen may have changed.
export function whenMidiQuestionChanges(listener) {
  changed = listener;
}

// True once the browser has refused the page MIDI access with System Exclusive messages (the
// person said no, or a setting does).
export const sysexRefused = () => refused;
