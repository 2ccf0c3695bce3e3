// The MIDI ports: asking the browser for MIDI access (and, for ?demo, starting the emulated
// QTR-4), listing the ports, opening and closing them within the page's limits, and sending.
import { portLimits } from './figures.js';
import { isRefusal, requestMidiAccess } from './midi-question.js';
import { texts } from './texts.js';

// The ports as the engine last asked for them: index i of a list is position i there. The engine
// reaches it as `page.midi` (engine-bridge.js), which sets `received` to take the input's messages.
export const midi = {
  sources: [], // objects shaped like MIDIAccess: the demo's, then the browser's
  listed: [[], []],
  openPorts: [null, null],
  // The id of the port a run last opened, per direction: the lists choose it again when it comes
  // back, whatever its name.
  chosenIds: [null, null],
  received: null, // (bytes) => void

  portsOf(output) {
    const ports = [];
    for (const source of this.sources) {
      for (const port of (output ? source.outputs : source.inputs).values()) {
        if (port.state !== 'disconnected') ports.push(port);
      }
    }
    return ports;
  },
  count(output) {
    this.listed[output ? 1 : 0] = this.portsOf(output);
    return this.listed[output ? 1 : 0].length;
  },
  name(output, index) {
    const port = this.listed[output ? 1 : 0][index];
    return port ? port.name || '' : '';
  },
  // Closes started by an earlier run, per direction, until they have settled. A browser
  // settles open() and close() later, in the order it received them; a port reopened before
  // its close has settled would be closed again after the open and stay deaf.
  closing: [null, null],

  // Settles with true once the port is open, false when the browser would not open it (held
  // by another program), it has gone, or the browser has not settled it in time: a press must
  // end in the window's box rather than wait for ever.
  async open(output, index) {
    const direction = output ? 1 : 0;
    const port = this.listed[direction][index];
    if (!port || port.state === 'disconnected') return false;
    await withinLimit(this.closing[direction], portLimits.closeMs);
    try {
      if (!output) port.onmidimessage = (event) => this.received?.(event.data);
      await withinLimit(port.open(), portLimits.openMs, 'not opened in time');
    } catch (refused) {
      if (!output) port.onmidimessage = null;
      return false;
    }
    this.openPorts[direction] = port;
    this.chosenIds[direction] = port.id;
    return true;
  },
  close(output) {
    const direction = output ? 1 : 0;
    const port = this.openPorts[direction];
    this.openPorts[direction] = null;
    if (!port) return;
    if (!output) port.onmidimessage = null;
    const settled = Promise.resolve()
      .then(() => port.close())
      .catch(() => {});
    this.closing[direction] = settled;
    settled.then(() => {
      if (this.closing[direction] === settled) this.closing[direction] = null;
    });
  },
  send(bytes) {
    const port = this.openPorts[1];
    try {
      if (port) port.send(bytes);
    } catch (error) {
      // A port unplugged mid-run throws; the engine then waits in vain, as for a lost message.
    }
  },
  // What is plugged in, in a form that changes when a port comes or goes and not when one is
  // merely opened or closed.
  signature() {
    return [false, true].map((output) => this.portsOf(output).map((port) => port.id).join('\n')).join('\n\n');
  },
};

// Settles as `promise` does, or when `milliseconds` have passed: then rejecting with `failure`,
// or resolving when none is given.
function withinLimit(promise, milliseconds, failure = null) {
  let timer = 0;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => (failure ? reject(new Error(failure)) : resolve()), milliseconds);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

function loadScript(file) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = file;
    script.onload = resolve;
    script.onerror = () => reject(new Error(file + ' could not be loaded'));
    document.head.append(script);
  });
}

// The emulated QTR-4 comes first, as in the desktop demo; its options are the emulator
// program's, e.g. ?demo=--normal-mode.
async function demoSource() {
  const query = new URLSearchParams(location.search);
  if (!query.has('demo')) return null;
  await loadScript('qtr4-demo.js');
  return window.qtr4Demo.start(query.get('demo') || '');
}

// The sources of ports there are: the demo's and the browser's. What stands in the way of either
// is told at once through `tell(text)`.
export async function midiSources(tell) {
  const sources = [];
  try {
    const demo = await demoSource();
    if (demo) sources.push(demo);
  } catch (error) {
    tell(String(error.message || error));
  }
  if (!navigator.requestMIDIAccess) {
    tell(texts.noWebMidi);
    return sources;
  }
  try {
    sources.push(await requestMidiAccess());
  } catch (error) {
    tell(isRefusal(error) ? texts.sysexRefused : texts.midiUnavailable + error.message);
  }
  return sources;
}
