// The page's side of the updater: Web MIDI, the page's waits and dialogs, and the controls. Every
// word, state and step of the updater itself comes from the engine (qtr4-engine.wasm).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const panel = $('panel');
  const lists = [$('input-list'), $('output-list')];
  const exitBit = 32;
  const controlBits = [
    [lists[0], 1],
    [lists[1], 2],
    [$('rescan'), 4],
    [$('version-check'), 8],
    [$('execute'), 16],
    [$('exit'), exitBit],
  ];

  const browsersThatWork =
    'Chrome, Edge and Opera on Windows, macOS, Linux and ChromeOS support it, and Firefox does ' +
    'after asking for a site permission.';
  const sequencerCommand = 'sudo modprobe -r snd-seq-midi && sudo modprobe snd-seq-midi output_buffer_size=65536';
  // Facts and words of the engine's own (codePacketBytes, transferError, updateComplete) are
  // filled in from it: `fact(key)`.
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
    loadingUpdater: 'Loading the updater…',
    loadingImages: (arrived, total) =>
      `Loading the firmware images: ${megabytes(arrived)}` + (total > 0 ? ` of ${megabytes(total)} MB…` : ' MB so far…'),
    onlyExitLeft:
      'To check or update the QTR-4 again, reload this page and choose its ports again. The ' +
      'device keeps everything written to it so far, and an update that did not finish can ' +
      'simply be run again.',
    restartFirefox:
      'Firefox does not reach a MIDI device again once it has been disconnected while Firefox ' +
      'was running, not even after a reload: if the QTR-4 was disconnected since Firefox ' +
      'started, quit Firefox completely and start it again before you update.',
    linuxSequencer: (fact) => [
      "On Linux the browser's MIDI passes through ALSA's sequencer, whose output buffer holds " +
        `4096 bytes unless set otherwise, and the update sends ${fact('codePacketBytes')}-byte ` +
        'messages. With that default, in one series of our trials Firefox cut every one of them ' +
        'at 4095 bytes, so the device refused them and the update stopped right after the first ' +
        'region had been erased; Chromium cut 0, 4 and 18 of them in three updates and sent each ' +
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
    confirmWarning: (fact) =>
      `Do not disconnect the QTR-4 or close this page until the page shows "${fact('updateComplete')}".`,
  };

  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
  }

  let engine = null;
  let running = null; // 'versionCheck' or 'update' while the engine runs
  let ended = false;
  let followPortsWhenIdle = false;
  let runsStarted = 0;
  let updateBegun = false; // from "Update" in the confirmation to the run's end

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
        if (!output) port.onmidimessage = onMidiMessage;
        await withinLimit(port.open(), portLimits.openMs, 'not opened in time');
      } catch (refused) {
        if (!output) port.onmidimessage = null;
        return false;
      }
      this.openPorts[direction] = port;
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
  };

  // ---- Waits ---------------------------------------------------------------------------------

  // How long a browser may take to settle a port's close and open.
  const portLimits = { closeMs: 3000, openMs: 10000 };

  // Settles as `promise` does, or when `milliseconds` have passed: then rejecting with `failure`,
  // or resolving when none is given.
  function withinLimit(promise, milliseconds, failure = null) {
    let timer = 0;
    const limit = new Promise((resolve, reject) => {
      timer = setTimeout(() => (failure ? reject(new Error(failure)) : resolve()), milliseconds);
    });
    return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
  }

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
      const names = midi.listed[direction].map((port) => port.name || '');
      const device = names.findIndex((name) => engine.ccall('qtr_names_device', 'number', ['string'], [name]) === 1);
      for (const name of names) list.add(new Option(name));
      list.selectedIndex = names.length === 0 ? -1 : Math.max(device, 0);
    });
  }

  // A control that had the focus when a box opened gets it back once it can be used again.
  let focusWhenEnabled = null;

  function showControls(enabledBits, hintShown) {
    for (const [control, bit] of controlBits) control.disabled = (enabledBits & bit) === 0;
    $('hint').hidden = !hintShown;
    showNextStep(runsStarted > 0 && enabledBits === exitBit && !ended);
    if (focusWhenEnabled && !focusWhenEnabled.disabled) {
      focusWhenEnabled.focus();
      focusWhenEnabled = null;
    }
  }

  function showStep(text) {
    $('step').textContent = text;
  }

  // The window's bar: the fill and the whole-number percentage on it.
  function showBytes(fraction, counter) {
    const percent = Math.round(Math.min(Math.max(fraction, 0), 1) * 100);
    $('progress').setAttribute('aria-valuenow', String(percent));
    $('progress-fill').style.width = `calc(${fraction * 100}% - ${fraction * 2}px)`;
    $('progress-text').textContent = `${percent}%`;
    $('bytes').textContent = counter;
  }

  // A modal dialog with one "OK"; resolves once it is dismissed (OK, Enter or Escape).
  function showNotice(notice) {
    const dialog = $('notice');
    $('notice-icon').textContent = notice.warning ? '\u26a0\ufe0f' : '\u2139\ufe0f';
    $('notice-title').textContent = notice.title;
    // A box without a title has no heading at all; its text names it.
    $('notice-title').hidden = !notice.title;
    const text = $('notice-text');
    text.textContent = notice.text;
    text.classList.toggle('columns', notice.inColumns);
    dialog.dataset.kind = notice.warning ? 'warning' : 'information';
    // A box without a title is named by its text.
    dialog.setAttribute('aria-labelledby', notice.title ? 'notice-title' : 'notice-text');
    return showModal(dialog, $('notice-ok'));
  }

  // Opens `dialog` modal with the focus on `button`; resolves with its return value once it has
  // closed (Escape: ''), and gives the focus back.
  function showModal(dialog, button) {
    const focusBefore = document.activeElement;
    dialog.returnValue = '';
    return new Promise((resolve) => {
      dialog.addEventListener(
        'close',
        () => {
          if (focusBefore && focusBefore !== document.body && !focusBefore.disabled) focusBefore.focus();
          resolve(dialog.returnValue);
        },
        { once: true },
      );
      dialog.showModal();
      button.focus();
    });
  }

  // The plan of the update before anything is erased; resolves with true for "Update".
  async function confirmUpdate(planText) {
    $('confirm-plan').textContent = planText;
    $('confirm-warning').textContent = pageTexts.confirmWarning(fact);
    const linux = $('confirm-linux');
    linux.replaceChildren(...(onLinux() ? [sequencerParagraph(pageTexts.linuxBeforeUpdate)] : []));
    linux.hidden = linux.childElementCount === 0;
    updateBegun = (await showModal($('confirm'), $('confirm-update'))) === 'update';
    return updateBegun;
  }

  // Each message stays: a later one (say, no MIDI) must not hide an earlier one (a demo option).
  function showPageMessage(text) {
    const message = $('page-message');
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    message.append(paragraph);
    message.hidden = false;
  }

  function showNextStep(shown) {
    $('next-step').textContent = shown ? pageTexts.onlyExitLeft : '';
    $('next-step').hidden = !shown;
  }

  function fact(key) {
    return engine.ccall('qtr_page_fact', 'string', ['string'], [key]);
  }

  // ChromeOS names itself CrOS and reaches MIDI its own way.
  function onLinux() {
    const agent = navigator.userAgent;
    return /Linux/.test(agent) && !/CrOS|Android/.test(agent);
  }

  function paragraphOf(...parts) {
    const paragraph = document.createElement('p');
    paragraph.append(...parts);
    return paragraph;
  }

  function sequencerParagraph(text = pageTexts.linuxSequencer) {
    const [before, command, after] = text(fact);
    const code = document.createElement('code');
    code.textContent = command;
    return paragraphOf(before, code, after);
  }

  function firefoxParagraphs() {
    return /Firefox\//.test(navigator.userAgent) ? [paragraphOf(pageTexts.restartFirefox)] : [];
  }

  function showPlatformNote() {
    const note = $('platform-note');
    note.replaceChildren(...(onLinux() ? [sequencerParagraph()] : []), ...firefoxParagraphs());
    note.hidden = note.childElementCount === 0;
  }

  // ---- The controls --------------------------------------------------------------------------

  async function run(kind, entry) {
    if (running || ended) return;
    running = kind;
    ++runsStarted;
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
      updateBegun = false;
      if (focusWhenEnabled) {
        const usable = controlBits.map(([control]) => control).find((control) => !control.disabled);
        if (usable) usable.focus();
        focusWhenEnabled = null;
      }
      if (followPortsWhenIdle && !ended) {
        followPortsWhenIdle = false;
        engine._qtr_ports_changed();
      }
    }
  }

  function rescan() {
    if (ended || running) return;
    engine._qtr_rescan();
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
    if (ended) return;
    if (running) followPortsWhenIdle = true;
    else engine._qtr_ports_changed();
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

  // Fetches the images side by side, telling how much has arrived; resolves with each slot's
  // bytes, or null for an image the host does not have (that region is then left alone).
  async function fetchImages(showArrived) {
    const files = [];
    for (let slot = 0; slot < engine._qtr_image_count(); ++slot) files.push(engine.UTF8ToString(engine._qtr_image_file(slot)));
    const arrived = files.map(() => 0);
    const expected = files.map(() => 0);
    const tell = () => showArrived(arrived.reduce((a, b) => a + b, 0), expected.reduce((a, b) => a + b, 0));
    return Promise.all(
      files.map(async (file, slot) => {
        try {
          const response = await fetch(file, { cache: 'no-cache' });
          if (!response.ok) return null;
          expected[slot] = Number(response.headers.get('Content-Length')) || 0;
          if (!response.body) return new Uint8Array(await response.arrayBuffer());
          const pieces = [];
          const reader = response.body.getReader();
          for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            pieces.push(value);
            arrived[slot] += value.length;
            tell();
          }
          return new Uint8Array(await new Blob(pieces).arrayBuffer());
        } catch (unreachable) {
          return null;
        }
      }),
    );
  }

  function storeImages(images) {
    images.forEach((bytes, slot) => {
      if (bytes) withBytes(bytes, (at, size) => engine._qtr_store_image(slot, at, size));
    });
  }

  function showLoading(text) {
    $('loading').textContent = text;
    $('loading').hidden = !text;
  }

  async function start() {
    showLoading(pageTexts.loadingUpdater);
    try {
      engine = await window.createQtr4Engine({
        page: { midi, wait, showLists, showControls, showStep, showBytes, showNotice, confirmUpdate },
      });
    } catch (error) {
      showLoading('');
      showPageMessage(pageTexts.engineFailed + error);
      return;
    }
    showPlatformNote();
    showLoading(pageTexts.loadingImages(0, 0));
    const [sources, images] = await Promise.all([
      midiSources(),
      fetchImages((arrived, total) => showLoading(pageTexts.loadingImages(arrived, total))),
    ]);
    storeImages(images);
    midi.sources = sources;
    for (const source of sources) source.onstatechange = followPlugging;

    $('rescan').addEventListener('click', rescan);
    $('version-check').addEventListener('click', () => run('versionCheck', 'qtr_version_check'));
    $('execute').addEventListener('click', () => run('update', 'qtr_execute'));
    $('exit').addEventListener('click', exit);
    panel.addEventListener('submit', (event) => event.preventDefault());
    window.addEventListener('beforeunload', (event) => {
      if (!updateBegun) return;
      event.preventDefault();
      event.returnValue = pageTexts.leaveDuringUpdate;
    });

    pluggedPorts = portsSignature();
    await engine.ccall('qtr_open', null, [], [], { async: true });
    showLoading('');
    panel.setAttribute('aria-busy', 'false');
    document.body.dataset.ready = 'true';
    performance.mark('qtr4-ready');
  }

  start();
})();
