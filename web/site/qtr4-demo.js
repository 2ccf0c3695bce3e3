// The emulated QTR-4 (qtr4-emulator.wasm) behind ports shaped like Web MIDI's, for ?demo. Its
// replies arrive as tasks of their own, as Web MIDI delivers them; its clock follows the page's.
'use strict';

window.qtr4Demo = {
  async start(optionText) {
    const replies = [];
    const delivery = new MessageChannel();
    let device = null;
    let input = null;

    delivery.port1.onmessage = () => {
      const data = replies.shift();
      if (data && input.onmidimessage && input.connection === 'open') input.onmidimessage({ data, target: input });
    };

    const emulator = await window.createQtr4Emulator({
      onReply(data) {
        replies.push(data);
        delivery.port2.postMessage(null);
      },
    });
    const error = emulator.ccall('emu_start', 'string', ['string'], [optionText]);
    if (error) throw new Error('?demo: ' + error);
    device = emulator;
    // For tests: the device's own record of what it received and holds.
    window.qtr4Demo.device = device;
    const name = device.UTF8ToString(device._emu_port_name());

    // Replies the device holds back (its timing model, delays) come due as its clock moves.
    let lastTick = performance.now();
    let ticking = false;
    function tick() {
      const now = performance.now();
      device._emu_advance((now - lastTick) * 1000);
      lastTick = now;
      ticking = device._emu_held_replies() > 0;
      if (ticking) setTimeout(tick, 1);
    }
    function keepClock() {
      if (ticking) return;
      lastTick = performance.now();
      ticking = device._emu_held_replies() > 0;
      if (ticking) setTimeout(tick, 1);
    }

    function port(type) {
      return {
        id: 'qtr4-emulated-' + type,
        name,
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
          const bytes = Uint8Array.from(data);
          const at = device._malloc(Math.max(bytes.length, 1));
          device.HEAPU8.set(bytes, at);
          device._emu_receive(at, bytes.length);
          device._free(at);
          keepClock();
        },
      };
    }
    input = port('input');
    const output = port('output');
    return {
      inputs: new Map([[input.id, input]]),
      outputs: new Map([[output.id, output]]),
      sysexEnabled: true,
      onstatechange: null,
    };
  },
};
