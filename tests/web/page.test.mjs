// The web page in headless Chromium, against the emulated QTR-4 of its demo behind Web MIDI's
// interface: what a person sees after each click, and what reaches the device.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from './site-server.mjs';
import { dismissDialog, enabledControls, launchChromium, openDialog, openPage, panelState, waitUntilReady } from './page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const emulated = 'QTR-4 (emulated)';
const everyControl = ['input', 'output', 'rescan', 'versionCheck', 'execute', 'exit'];

let browser;
let site;

before(async () => {
  site = await serveSite(siteFolder);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

async function demoPage(options = '', pageOptions = {}) {
  const query = options ? `?demo=${encodeURIComponent(options)}` : '?demo';
  const opened = await openPage(browser, `${site.origin}/${query}`, pageOptions);
  await waitUntilReady(opened.page);
  return opened;
}

// The changes recorded on the page since it opened, for one element.
async function changesOf(page, id) {
  return page.evaluate((which) => window.qtr4Record.changes.filter((change) => change.id === which), id);
}

describe('the panel as it opens', () => {
  test('lists the emulated device in both lists with the window’s words and states', async () => {
    const { page, context } = await demoPage();
    const state = await panelState(page);
    assert.equal(state.inputCaption, 'Input Device:');
    assert.equal(state.outputCaption, 'Output Device:');
    assert.deepEqual(state.input.options, [emulated]);
    assert.deepEqual(state.output.options, [emulated]);
    assert.equal(state.input.selected, 0);
    assert.deepEqual(
      ['rescan', 'versionCheck', 'execute', 'exit'].map((name) => state[name].text),
      ['Rescan Device', 'Version Check', 'Execute', 'Exit'],
    );
    assert.deepEqual(enabledControls(state), everyControl);
    assert.equal(state.hint, null);
    // MIDI with SysEx was allowed: whatever else the browser says, it is not a refusal.
    assert.doesNotMatch(state.pageMessage ?? '', /did not allow/);
    assert.equal(await page.title(), 'QTR-4 Firmware Updater');
    await context.close();
  });

  const withoutMidi = [
    { name: 'a browser without Web MIDI', midi: 'absent', says: /has no Web MIDI/ },
    { name: 'SysEx refused', midi: 'refused', says: /did not allow this page to exchange System Exclusive/ },
  ];
  for (const { name, midi, says } of withoutMidi) {
    test(`${name}: says so, names the browsers that work, and asks for a device`, async () => {
      const opened = await openPage(browser, `${site.origin}/`, { midi });
      await waitUntilReady(opened.page);
      const state = await panelState(opened.page);
      assert.match(state.pageMessage, says);
      assert.match(state.pageMessage, /Chrome, Edge and Opera/);
      assert.deepEqual(state.input.options, []);
      assert.equal(state.hint, 'Connect the QTR-4 and press Rescan Device.');
      assert.deepEqual(enabledControls(state), ['input', 'output', 'rescan', 'exit']);
      await opened.context.close();
    });
  }

  test('the lists follow the device as it is unplugged and plugged in again', async () => {
    const { page, context } = await demoPage();
    await page.evaluate(() => window.qtr4Demo.setPlugged(false));
    let state = await panelState(page);
    assert.deepEqual(state.input.options, []);
    assert.equal(state.hint, 'Connect the QTR-4 and press Rescan Device.');
    assert.deepEqual(enabledControls(state), ['input', 'output', 'rescan', 'exit']);
    await page.evaluate(() => window.qtr4Demo.setPlugged(true));
    state = await panelState(page);
    assert.deepEqual(state.input.options, [emulated]);
    assert.equal(state.hint, null);
    assert.deepEqual(enabledControls(state), everyControl);
    await context.close();
  });

  test('a changed image gives the desktop’s box; a missing one is not worth a word', async () => {
    const changed = await serveSite(siteFolder, {
      missing: ['K902CPLD.BIN'],
      replaced: { 'K905DSP.BIN': Buffer.from('not the DSP image') },
    });
    const { page, context } = await openPage(browser, `${changed.origin}/?demo`);
    const box = await openDialog(page);
    assert.deepEqual([box.title, box.text, box.kind], ['ERROR', 'Invalid DSP file.', 'warning']);
    await dismissDialog(page);
    await waitUntilReady(page);
    assert.equal(await page.$('#notice[open]'), null);
    await context.close();
    await changed.close();
  });
});

describe('Version Check', () => {
  test('shows the report in columns, with only the lists usable meanwhile, then gives every control back', async () => {
    const { page, context } = await demoPage();
    await page.click('#version-check');
    const box = await openDialog(page);
    assert.equal(box.title, 'Version');
    assert.equal(box.kind, 'information');
    assert.ok(box.modal, 'the box is modal');
    assert.equal(box.focused, 'notice-ok');
    const lines = box.text.split('\n').filter((line) => line.trim());
    assert.deepEqual(
      lines.map((line) => line.split(/\s+/)[0]),
      ['BOOT:', 'MAIN:', 'UPDATER:', 'DSP:', 'CPLD:'],
    );
    assert.match(lines[0], /^BOOT:\s+1\.00 -> 1\.10$/);
    const columns = new Set(lines.map((line) => line.indexOf('1.00')));
    assert.equal(columns.size, 1, `the versions stand in one column:\n${box.text}`);
    assert.deepEqual(enabledControls(await panelState(page)), ['input', 'output']);
    await dismissDialog(page);
    await page.waitForFunction(() => !document.getElementById('execute').disabled);
    assert.deepEqual(enabledControls(await panelState(page)), everyControl);
    await context.close();
  });
});

describe('Execute', () => {
  test('updates the device byte-exact, showing each step, the bytes and the bar, then only Exit', async () => {
    const { page, context } = await demoPage();
    const pressed = await page.evaluate(() => performance.now());
    await page.click('#execute');
    assert.deepEqual(enabledControls(await panelState(page)), []);
    const box = await openDialog(page, 120000);
    assert.deepEqual([box.title, box.text], ['', 'Firmware update completed!']);
    const state = await panelState(page);
    assert.equal(state.step, 'Complete!');
    assert.equal(state.progress, 1);
    const [done, total] = state.bytes.split('/').map(Number);
    assert.ok(total > 0 && done === total, state.bytes);

    const steps = (await changesOf(page, 'step')).map((change) => change.value);
    const labels = steps.filter((text) => text !== 'Complete!');
    const count = Number(labels[0].split(/[/ ]/)[1]);
    assert.deepEqual(
      labels.map((text) => text.match(/^(\d+)\/(\d+) (Erasing|Writing)\.\.\.$/)?.[1]).map(Number),
      Array.from({ length: count }, (_, index) => index + 1),
    );
    assert.equal(steps.at(-1), 'Complete!');
    const counters = (await changesOf(page, 'bytes')).map((change) => Number(change.value.split('/')[0]));
    assert.ok(counters.every((value, index) => index === 0 || value >= counters[index - 1]), 'the counter only grows');

    await dismissDialog(page);
    assert.deepEqual(enabledControls(await panelState(page)), ['exit']);

    const flash = await page.evaluate(async () => {
      const files = ['K905BOOT.BIN', 'K905MAIN.BIN', 'K905UPDATER.BIN', 'K905DSP.BIN', 'K902CPLD.BIN'];
      const images = await Promise.all(files.map(async (file) => new Uint8Array(await (await fetch(file)).arrayBuffer())));
      return window.qtr4Demo.check(images);
    });
    assert.deepEqual(flash.problems, ['', '', '', '', '', '']);
    assert.equal(flash.notTaken, 0, 'every request reached the device whole');
    assert.ok(flash.frames > count);

    const longTasks = await page.evaluate(() => window.qtr4Record.longTasks);
    console.log('# long tasks: ' + JSON.stringify(longTasks.map((t) => [Math.round(t.start - pressed), Math.round(t.duration)])));
    const longest = Math.max(0, ...longTasks.filter((task) => task.start >= pressed).map((task) => task.duration));
    console.log(`# update: ${flash.frames} frames; longest main-thread task ${longest.toFixed(0)} ms`);
    assert.ok(longest < 50, `no task on the main thread longer than 50 ms (longest ${longest} ms)`);
    await context.close();
  });

  test('a device not in its Version-up mode gets the desktop’s box, then only Exit', async () => {
    const { page, context } = await demoPage('--normal-mode');
    await page.click('#execute');
    const box = await openDialog(page);
    assert.deepEqual([box.title, box.text, box.kind], ['ERROR', 'Please set the Version-up mode.', 'warning']);
    await dismissDialog(page);
    assert.deepEqual(enabledControls(await panelState(page)), ['exit']);
    await context.close();
  });

  test('a device that goes silent times out after the desktop’s time, in wall time', async () => {
    const { page, context } = await demoPage('--pull-cable-after 3');
    await page.click('#execute');
    const box = await openDialog(page, 60000);
    assert.deepEqual([box.title, box.text], ['ERROR', 'Time out error(4)']);
    const lastCount = (await changesOf(page, 'bytes')).at(-1).at;
    const boxShown = (await changesOf(page, 'notice')).find((change) => change.value === true).at;
    // Seven attempts of 1000 one-millisecond polls each: 7000 ms on the desktop's clock.
    const waited = boxShown - lastCount;
    console.log(`# silent code packet: the box after ${waited.toFixed(0)} ms`);
    assert.ok(waited >= 7000 && waited <= 7700, `${waited} ms`);
    await context.close();
  });

  test('leaving or reloading during an update asks first; staying lets the update finish', async () => {
    const { page, context } = await demoPage('--program-ms-per-packet 5');
    await page.click('#execute');
    await page.waitForFunction(() => /Writing/.test(document.getElementById('step').textContent));
    const asked = new Promise((resolve) =>
      page.once('dialog', async (dialog) => {
        resolve(dialog.type());
        await dialog.dismiss();
      }),
    );
    page.reload().catch(() => {});
    assert.equal(await asked, 'beforeunload');
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    await context.close();
  });
});

describe('Exit and the keyboard', () => {
  test('Exit closes the session: nothing can be pressed and the page says the tab may be closed', async () => {
    const { page, context } = await demoPage();
    await page.click('#exit');
    const state = await panelState(page);
    assert.deepEqual(enabledControls(state), []);
    assert.match(state.pageMessage, /You may close this tab/);
    await context.close();
  });

  test('the controls are reached in the window’s order and a box takes the focus and gives it back', async () => {
    const { page, context } = await demoPage();
    const order = [];
    await page.focus('#input-list');
    for (let step = 0; step < 6; ++step) {
      order.push(await page.evaluate(() => document.activeElement.id));
      await page.keyboard.press('Tab');
    }
    assert.deepEqual(order, ['input-list', 'output-list', 'rescan', 'version-check', 'execute', 'exit']);
    await page.focus('#version-check');
    await page.keyboard.press('Enter');
    const box = await openDialog(page);
    assert.equal(box.focused, 'notice-ok');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#notice:not([open])');
    await page.waitForFunction(() => !document.getElementById('version-check').disabled);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'version-check');
    await context.close();
  });
});
