// The page's side of the updater: Web MIDI, the page's waits and dialogs, and the controls. Every
// word, state and step of the updater itself comes from the engine (qtr4-engine.wasm).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const panel = $('panel');
  const lists = [$('input-list'), $('output-list')];
  const controlBits = [
    [lists[0], 1],
    [lists[1], 2],
    [$('rescan'), 4],
    [$('version-check'), 8],
    [$('execute'), 16],
    [$('exit'), 32],
  ];

  const browsersThatWork =
    'Chrome, Edge and Opera on Windows, macOS, Linux and ChromeOS support it, and Firefox does ' +
    'after asking for a site permission.';
  const pageTexts = {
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
    linuxSequencer: [
      "On Linux the browser's MIDI passes through ALSA's sequencer, whose output buffer holds " +
        '4096 bytes unless set otherwise, and the update sends 4700-byte messages: some arrive cut ' +
        'short and are sent again, and an update may end with "Transfer error occurred.". Before ' +
        'updating, run ',
      'sudo modprobe -r snd-seq-midi && sudo modprobe snd-seq-midi output_buffer_size=65536',
      ', or use the desktop updater.',
    ],
  };

  let engine = null;
  let running = null; // 'versionCheck' or 'update' while the engine runs
  let ended = false;
  let rescanWhenIdle = false;

  // ---- MIDI ----------------------------------------------------------------------------------

  // The port lists as the engine last asked for them: index i of a list is position i there.
  const midi = {
    sources: [], // objects shaped like MIDIAccess: the demo's, then the browser's
    listed: [[], []],
    openPorts: [null, null],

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
    open(output, index) {
      const port = this.listed[output ? 1 : 0][index];
      if (!port || port.state === 'disconnected') return false;
      if (!output) port.onmidimessage = onMidiMessage;
      // Opening completes later; a port that fails to open shows as the device not answering.
      port.open().catch(() => {});
      this.openPorts[output ? 1 : 0] = port;
      return true;
    },
    close(output) {
      const port = this.openPorts[output ? 1 : 0];
      this.openPorts[output ? 1 : 0] = null;
      if (!port) return;
      if (!output) port.onmidimessage = null;
      port.close().catch(() => {});
    },
    send(bytes) {
      const port = this.openPorts[1];
      try {
        if (port) port.send(bytes);
      } catch (error) {
        // A port unplugged mid-run throws; the engine then waits in vain, as for a lost message.
      }
    },
  };

  // ---- Waits ---------------------------------------------------------------------------------

  // The engine's one pending wait: a message ends it at once, otherwise its timer does.
  let pendingWake = null;
  let pendingTimer = 0;

  function wait(milliseconds, wakeUp) {
    pendingWake = wakeUp;
    pendingTimer = setTimeout(() => endWait(0), milliseconds);
  }

  function endWait(messageArrived) {
    if (!pendingWake) return;
    clearTimeout(pendingTimer);
    const wakeUp = pendingWake;
    pendingWake = null;
    wakeUp(messageArrived);
  }

  // Hands `bytes` to the engine's `use(address, size)` in a copy in its memory.
  function withBytes(bytes, use) {
    const at = engine._malloc(Math.max(bytes.length, 1));
    engine.HEAPU8.set(bytes, at);
    try {
      return use(at, bytes.length);
    } finally {
      engine._free(at);
    }
  }

  function onMidiMessage(event) {
    if (!engine || ended) return;
    withBytes(event.data, (at, size) => engine._qtr_midi_received(at, size));
    endWait(1);
  }

  // ---- What the engine shows -----------------------------------------------------------------

  function showLists() {
    lists.forEach((list, direction) => {
      list.replaceChildren();
      midi.listed[direction].forEach((port) => list.add(new Option(port.name || '')));
      list.selectedIndex = list.length > 0 ? 0 : -1;
    });
  }

  // A control that had the focus when a box opened gets it back once it can be used again.
  let focusWhenEnabled = null;

  function showControls(enabledBits, hintShown) {
    for (const [control, bit] of controlBits) control.disabled = (enabledBits & bit) === 0;
    $('hint').hidden = !hintShown;
    if (focusWhenEnabled && !focusWhenEnabled.disabled) {
      focusWhenEnabled.focus();
      focusWhenEnabled = null;
    }
  }

  function showStep(text) {
    $('step').textContent = text;
  }

  function showBytes(fraction, counter) {
    $('progress').value = fraction;
    $('bytes').textContent = counter;
  }

  // A modal dialog with one "OK"; resolves once it is dismissed (OK, Enter or Escape).
  function showNotice(notice) {
    const dialog = $('notice');
    $('notice-icon').textContent = notice.warning ? '\u26a0\ufe0f' : '\u2139\ufe0f';
    $('notice-title-text').textContent = notice.title;
    const text = $('notice-text');
    text.textContent = notice.text;
    text.classList.toggle('columns', notice.inColumns);
    dialog.dataset.kind = notice.warning ? 'warning' : 'information';
    // A box without a title is named by its text.
    dialog.setAttribute('aria-labelledby', notice.title ? 'notice-title' : 'notice-text');
    const focusBefore = document.activeElement;
    return new Promise((resolve) => {
      dialog.addEventListener(
        'close',
        () => {
          if (focusBefore && focusBefore !== document.body && !focusBefore.disabled) focusBefore.focus();
          resolve();
        },
        { once: true },
      );
      dialog.showModal();
      $('notice-ok').focus();
    });
  }

  function showPageMessage(text) {
    const message = $('page-message');
    message.textContent = text;
    message.hidden = false;
  }

  // ChromeOS names itself CrOS and reaches MIDI its own way.
  function showPlatformNote() {
    const agent = navigator.userAgent;
    if (/Linux/.test(agent) && !/CrOS|Android/.test(agent)) {
      const note = $('platform-note');
      const [before, command, after] = pageTexts.linuxSequencer;
      const code = document.createElement('code');
      code.textContent = command;
      note.replaceChildren(before, code, after);
      note.hidden = false;
    }
  }

  // ---- The controls --------------------------------------------------------------------------

  async function run(kind, entry) {
    if (running || ended) return;
    running = kind;
    // The pressed button is disabled while the run lasts; the focus comes back to it, or to the
    // first control left usable, when the run ends.
    const pressed = document.activeElement;
    focusWhenEnabled = controlBits.some(([control]) => control === pressed) ? pressed : null;
    try {
      await engine.ccall(entry, null, ['number', 'number'], [lists[0].selectedIndex, lists[1].selectedIndex], {
        async: true,
      });
    } catch (error) {
      // The engine itself failed (out of memory, a fault): nothing more can run in this page.
      ended = true;
      showPageMessage(pageTexts.engineStopped + error);
    } finally {
      running = null;
      if (focusWhenEnabled) {
        const usable = controlBits.map(([control]) => control).find((control) => !control.disabled);
        if (usable) usable.focus();
        focusWhenEnabled = null;
      }
      if (rescanWhenIdle && !ended) {
        rescanWhenIdle = false;
        engine._qtr_rescan();
      }
    }
  }

  function rescan() {
    if (ended) return;
    if (running) rescanWhenIdle = true;
    else engine._qtr_rescan();
  }

  // The lists follow a device plugged in or out; a port merely opened or closed changes nothing.
  let pluggedPorts = '';
  function portsSignature() {
    return [0, 1].map((output) => midi.portsOf(output).map((port) => port.id).join('\n')).join('\n\n');
  }
  function followPlugging() {
    const now = portsSignature();
    if (now === pluggedPorts) return;
    pluggedPorts = now;
    rescan();
  }

  function exit() {
    if (running || ended) return;
    engine._qtr_exit();
    ended = true;
    for (const source of midi.sources) source.onstatechange = null;
    showPageMessage(pageTexts.ended);
  }

  // ---- Start ---------------------------------------------------------------------------------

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

  async function midiSources() {
    const sources = [];
    try {
      const demo = await demoSource();
      if (demo) sources.push(demo);
    } catch (error) {
      showPageMessage(String(error.message || error));
    }
    if (!navigator.requestMIDIAccess) {
      showPageMessage(pageTexts.noWebMidi);
      return sources;
    }
    try {
      sources.push(await navigator.requestMIDIAccess({ sysex: true }));
    } catch (error) {
      const refused = error && (error.name === 'NotAllowedError' || error.name === 'SecurityError');
      showPageMessage(refused ? pageTexts.sysexRefused : pageTexts.midiUnavailable + error.message);
    }
    return sources;
  }

  async function storeImages() {
    for (let slot = 0; slot < engine._qtr_image_count(); ++slot) {
      const file = engine.UTF8ToString(engine._qtr_image_file(slot));
      let bytes;
      try {
        const response = await fetch(file, { cache: 'no-cache' });
        if (!response.ok) continue; // a missing image: that region is left alone
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (unreachable) {
        continue;
      }
      withBytes(bytes, (at, size) => engine._qtr_store_image(slot, at, size));
    }
  }

  function showPanelTexts() {
    const text = (key) => engine.ccall('qtr_panel_text', 'string', ['string'], [key]);
    for (const element of document.querySelectorAll('[data-text]')) element.textContent = text(element.dataset.text);
    for (const element of document.querySelectorAll('[data-name]')) element.name = text(element.dataset.name);
  }

  async function start() {
    try {
      engine = await window.createQtr4Engine({
        page: { midi, wait, showLists, showControls, showStep, showBytes, showNotice },
      });
    } catch (error) {
      showPageMessage(pageTexts.engineFailed + error);
      return;
    }
    showPanelTexts();
    showPlatformNote();
    const [sources] = await Promise.all([midiSources(), storeImages()]);
    midi.sources = sources;
    for (const source of sources) source.onstatechange = followPlugging;

    $('rescan').addEventListener('click', rescan);
    $('version-check').addEventListener('click', () => run('versionCheck', 'qtr_version_check'));
    $('execute').addEventListener('click', () => run('update', 'qtr_execute'));
    $('exit').addEventListener('click', exit);
    panel.addEventListener('submit', (event) => event.preventDefault());
    window.addEventListener('beforeunload', (event) => {
      if (running !== 'update') return;
      event.preventDefault();
      event.returnValue = pageTexts.leaveDuringUpdate;
    });

    pluggedPorts = portsSignature();
    await engine.ccall('qtr_open', null, [], [], { async: true });
    panel.setAttribute('aria-busy', 'false');
    document.body.dataset.ready = 'true';
    performance.mark('qtr4-ready');
  }

  start();
})();
