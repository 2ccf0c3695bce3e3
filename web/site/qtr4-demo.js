// The emulated QTR-4 for ?demo behind ports shaped like Web MIDI's. The device itself runs in a
// worker (qtr4-demo-worker.js); its replies arrive as tasks of their own, as Web MIDI delivers them.
'use strict';

window.qtr4Demo = {
  async start(optionText) {
    const worker = new Worker('qtr4-demo-worker.js');
    const waiting = {};
    let input = null;

    worker.onmessage = (event) => {
      const message = event.data;
      if (message.reply) {
        if (input.onmidimessage && input.connection === 'open') input.onmidimessage({ data: message.reply, target: input });
        return;
      }
      for (const key of Object.keys(message)) {
        const resolve = waiting[key];
        delete waiting[key];
        if (resolve) resolve(message[key]);
      }
    };
    const answer = (key) => new Promise((resolve) => (waiting[key] = resolve));

    worker.postMessage({ start: optionText });
    const started = await answer('started');
    if (started.error) throw new Error('?demo: ' + started.error);

    // For tests: the device's own record of what it received and holds, for the five images.
    this.check = (images) => {
      worker.postMessage({ check: images });
      return answer('checked');
    };
    // For the benchmark: the time the device itself has needed, in microseconds.
    this.busyMicroseconds = () => {
      worker.postMessage({ busy: true });
      return answer('busy');
    };

    function port(type) {
      return {
        id: 'qtr4-emulated-' + type,
        name: started.name,
        manufacturer: '',
        type,
        state: 'connected',
        connection: 'closed',
        onmidimessage: null,
        open() {
          this.connection = 'open';
          return Promise.resolve(this);
        },
        close() {
          this.connection = 'closed';
          return Promise.resolve(this);
        },
        send(data) {
          this.connection = 'open';
          worker.postMessage({ send: Uint8Array.from(data) });
        },
      };
    }
    input = port('input');
    const output = port('output');
    const access = {
      inputs: new Map([[input.id, input]]),
      outputs: new Map([[output.id, output]]),
      sysexEnabled: true,
      onstatechange: null,
    };
    // The emulated cable, for trying (and testing) how the page follows a device plugged in or
    // out: Web MIDI keeps a port it listed and tells its state.
    this.setPlugged = (plugged) => {
      for (const each of [input, output]) {
        each.state = plugged ? 'connected' : 'disconnected';
        if (access.onstatechange) access.onstatechange({ port: each });
      }
    };
    return access;
  },
};
