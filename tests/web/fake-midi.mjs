// A browser's Web MIDI as the page meets it on a real system, around the demo's emulated QTR-4:
// open() and close() settle later, in the order they were asked for, as a browser's do; a port
// already open (or with its close still pending) resolves open() at once; an input delivers only
// while open; setting onmidimessage opens a port implicitly. Beside the device, a keyboard input
// and a synthesizer output come first, as many systems list them. Tests steer it through
// window.qtr4Fake: plug the device's ports out and in, refuse to open a port, read what was sent.

// `options`: { openMs, closeMs, demoOptions, holdAnswer, deviceName }. The device answers its identification
// later than a close settles, as through a real system's MIDI stack, so that a reopen that does not
// wait for the close loses the replies that come after it. With `holdAnswer` the request for MIDI
// access settles only once the test calls qtr4Fake.answer(), as while the browser's question to the
// person stands unanswered. `deviceName` names the device's ports (a system may list them under a
// name that does not hold "QTR-4").
export async function installFakeMidi(page, options = {}) {
  await page.evaluateOnNewDocument(fakeMidi, { openMs: 30, closeMs: 150, demoOptions: '--delay identity=200', holdAnswer: false, deviceName: 'QTR-4 MIDI 1', ...options });
}

// Runs in the page, before its own script.
function fakeMidi({ openMs, closeMs, demoOptions, holdAnswer, deviceName }) {
  const later = (settleMs, work) =>
    new Promise((resolve, reject) =>
      setTimeout(() => {
        try {
          resolve(work());
        } catch (error) {
          reject(error);
        }
      }, settleMs),
    );
  const refused = new Set(); // 'input' or 'output' of the device
  const hung = new Set(); // the same, for an open the browser never settles
  const sent = [];
  let access = null;

  function fakePort({ id, name, type, inner }) {
    let handler = null;
    // The browser's queue: each open or close settles after the ones asked for before it.
    let queue = Promise.resolve();
    const port = {
      id,
      name,
      manufacturer: '',
      type,
      version: '1.0',
      state: 'connected',
      connection: 'closed',
      device: Boolean(inner),
      open() {
        if (this.connection !== 'closed') return Promise.resolve(this);
        if (this.device && hung.has(type)) return new Promise(() => {});
        const opened = queue.then(() =>
          later(openMs, () => {
            if (this.state === 'disconnected' || (this.device && refused.has(type)))
              throw new DOMException(`${name} is held by another program`, 'InvalidAccessError');
            this.connection = 'open';
            return this;
          }),
        );
        queue = opened.catch(() => {});
        return opened;
      },
      close() {
        const closed = queue.then(() =>
          later(closeMs, () => {
            this.connection = 'closed';
            return this;
          }),
        );
        queue = closed.catch(() => {});
        return closed;
      },
      send(data) {
        if (this.state === 'disconnected') throw new DOMException('the port is gone', 'InvalidStateError');
        const bytes = Uint8Array.from(data);
        const deliver = () => {
          sent.push(bytes.length);
          if (inner) inner.send(bytes);
        };
        if (this.connection === 'open') deliver();
        else this.open().then(deliver, () => {});
      },
      get onmidimessage() {
        return handler;
      },
      set onmidimessage(value) {
        handler = value;
        if (value) this.open().catch(() => {});
      },
    };
    if (inner && type === 'input') {
      inner.onmidimessage = (event) => {
        if (port.connection === 'open' && handler) handler({ data: event.data, target: port });
      };
    }
    return port;
  }

  function loadDemo() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'qtr4-demo.js';
      script.onload = resolve;
      script.onerror = reject;
      document.head.append(script);
    });
  }

  async function createAccess() {
    await loadDemo();
    const demo = await window.qtr4Demo.start(demoOptions);
    const [innerInput] = demo.inputs.values();
    const [innerOutput] = demo.outputs.values();
    innerInput.open();
    innerOutput.open();
    const keyboard = fakePort({ id: 'keyboard-in', name: 'Studio Keys', type: 'input' });
    const synth = fakePort({ id: 'synth-out', name: 'Soft Synth', type: 'output' });
    const deviceInput = fakePort({ id: 'qtr4-in', name: deviceName, type: 'input', inner: innerInput });
    const deviceOutput = fakePort({ id: 'qtr4-out', name: deviceName, type: 'output', inner: innerOutput });
    access = {
      inputs: new Map([keyboard, deviceInput].map((port) => [port.id, port])),
      outputs: new Map([synth, deviceOutput].map((port) => [port.id, port])),
      sysexEnabled: true,
      onstatechange: null,
    };
    window.qtr4Fake.devicePorts = [deviceInput, deviceOutput];
    window.qtr4Fake.otherPorts = [keyboard, synth];
    return access;
  }

  let answer;
  const answered = holdAnswer ? new Promise((resolve) => (answer = resolve)) : Promise.resolve();

  window.qtr4Fake = {
    sent,
    // Whether the page has asked for MIDI access, and the person's "allow" to a held question.
    asked: false,
    answer() {
      answer?.();
    },
    refuse(type, on = true) {
      if (on) refused.add(type);
      else refused.delete(type);
    },
    hang(type) {
      hung.add(type);
    },
    // Pulling the cable (of the device, or of the other ports'): an open port waits as 'pending'
    // and opens again once it is back.
    setPlugged(plugged, ports = this.devicePorts) {
      for (const port of ports) {
        port.state = plugged ? 'connected' : 'disconnected';
        if (!plugged && port.connection === 'open') port.connection = 'pending';
        if (plugged && port.connection === 'pending') port.connection = 'open';
        if (access.onstatechange) access.onstatechange({ port });
      }
    },
    connections() {
      return this.devicePorts.map((port) => port.connection);
    },
  };

  let created = null;
  Object.defineProperty(Navigator.prototype, 'requestMIDIAccess', {
    configurable: true,
    value: function requestMIDIAccess() {
      window.qtr4Fake.asked = true;
      created ??= answered.then(createAccess);
      return created;
    },
  });
}
