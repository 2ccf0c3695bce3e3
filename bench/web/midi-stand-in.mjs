// A bare Web MIDI for the page's figures, put in place before its own script runs: one port pair
// whose name marks the device and that never answers, so that the page lists the QTR-4 and enables
// "Execute" once its images are in, with nothing of the demo fetched. It also notes the moment
// "Execute" is first enabled (window.qtr4Usable).
export function bareMidiWithDevice() {
  const port = (id, type) => ({
    id,
    name: 'QTR-4 Port 1',
    manufacturer: '',
    type,
    state: 'connected',
    connection: 'closed',
    onstatechange: null,
    onmidimessage: null,
    open: async () => {},
    close: async () => {},
    send: () => {},
  });
  const access = {
    inputs: new Map([['in-1', port('in-1', 'input')]]),
    outputs: new Map([['out-1', port('out-1', 'output')]]),
    sysexEnabled: true,
    onstatechange: null,
  };
  Navigator.prototype.requestMIDIAccess = async () => access;
  document.addEventListener('DOMContentLoaded', () => {
    const execute = document.getElementById('execute');
    const seen = () => {
      if (!execute.disabled && window.qtr4Usable === undefined) window.qtr4Usable = performance.now();
    };
    new MutationObserver(seen).observe(execute, { attributes: true, attributeFilter: ['disabled'] });
  });
}

