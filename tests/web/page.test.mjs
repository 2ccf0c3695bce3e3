// The web page in headless Chromium or Firefox ESR (QTR_BROWSER), against the emulated QTR-4 of
// its demo behind Web MIDI's interface: what a person sees after each click, what reaches the
// device, and axe-core's verdict on every state the page gets into.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { serveSite } from './site-server.mjs';
import {
  browserName,
  changesOf,
  compressed,
  confirmationsOf,
  demoFlashCheck,
  dismissDialog,
  expectNoAccessibilityViolations,
  openDialog,
  openPage,
  pressUpdate,
  waitForControls,
  waitForFocus,
  waitForPanel,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser, siteFolder, withoutDevice } from './suite.mjs';

const emulated = 'QTR-4 (emulated)';
const connectHint = 'Connect the QTR-4 and press Rescan Device.';
// The regions the plan compares, by the Version box's label and the emulator's --tag name.
const emulatorRegions = { BOOT: 'boot', UPDATER: 'subsystem', DSP: 'dsp', CPLD: 'cpld' };
// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');

const shared = sharedSiteAndBrowser({ announce: true });

const demoPage = (options = '', pageOptions = {}) => openDemoPage(shared, options, pageOptions);

// What of an update the demo's device has received: begin-update, erases, code packets and
// end-update.
async function updateRequestsSeen(page) {
  const { begin, erase, code, end } = (await page.evaluate(() => window.qtr4Demo.check([]))).requests;
  return { begin, erase, code, end };
}

// Presses Execute and answers the confirmation with "Update" (after checking the dialog with
// axe, when `checkConfirmation` names it). Until the answer the device has received nothing of the
// update: the page's frames reach the device's worker in the order they were sent, before this
// question does. Resolves once the confirmation has closed.
async function startUpdate(page, { checkConfirmation = null } = {}) {
  await page.click('#execute');
  await page.waitForSelector('#confirm[open]', { timeout: 30000 });
  if (checkConfirmation) await expectNoAccessibilityViolations(page, checkConfirmation);
  assert.deepEqual(await updateRequestsSeen(page), { begin: 0, erase: 0, code: 0, end: 0 }, 'nothing of the update before the answer');
  await pressUpdate(page);
}

// The page asked once, showing the plan, and was answered "Update"; the first step it then showed
// is `firstStep` (null: the run ended before any step), and no step was shown before the answer.
async function expectOneConfirmationAnsweredUpdate(page, firstStep) {
  const asked = await confirmationsOf(page);
  assert.equal(asked.length, 1, `one confirmation: ${JSON.stringify(asked)}`);
  const [{ plan, answer, answeredAt }] = asked;
  assert.match(plan, /^MAIN: rewritten by every update, \S+ after it$/m);
  assert.equal(answer, 'update');
  const steps = (await changesOf(page, 'step')).filter((change) => change.value !== '');
  assert.equal(steps[0]?.value ?? null, firstStep, `the steps shown: ${JSON.stringify(steps.map((change) => change.value))}`);
  if (firstStep) assert.ok(steps[0].at > answeredAt, `the first step "${firstStep}" came after the answer`);
}

// The demo's plan: each of the five regions erased, then written.
const firstStepOfTheDemo = '1/10 Erasing...';

describe('the panel as it opens', () => {
  test('lists the emulated device in both lists with the window’s words and states', async () => {
    const { page, context } = await demoPage();
    const state = await waitForControls(page, everyControl);
    assert.equal(state.inputCaption, 'Input Device:');
    assert.equal(state.outputCaption, 'Output Device:');
    assert.deepEqual(state.input.options, [emulated]);
    assert.deepEqual(state.output.options, [emulated]);
    assert.equal(state.input.selected, 0);
    assert.deepEqual(
      ['rescan', 'versionCheck', 'execute', 'exit'].map((name) => state[name].text),
      ['Rescan Device', 'Version Check', 'Execute', 'Exit'],
    );
    assert.equal(state.hint, null);
    assert.equal(state.progress, 0);
    // MIDI with SysEx was allowed: whatever else the browser says, it is not a refusal.
    assert.doesNotMatch(state.pageMessage ?? '', /did not allow/);
    assert.equal(await page.title(), 'QTR-4 Firmware Updater');
    await expectNoAccessibilityViolations(page, 'the panel as it opens');
    await context.close();
  });

  // Where SysEx is refused, "Rescan Device" cannot help: the hint says how to allow it.
  const withoutMidi = [
    { name: 'a browser without Web MIDI', midi: 'absent', says: /has no Web MIDI/, hint: connectHint },
    { name: 'SysEx refused', midi: 'refused', says: /did not allow this page to exchange System Exclusive/, hint: texts.allowSysexHint },
  ];
  for (const { name, midi, says, hint } of withoutMidi) {
    test(`${name}: says so, names the browsers that work, and gives the hint "${hint}"`, async () => {
      const { page, context } = await openPage(shared.browser, `${shared.site.origin}/`, { midi });
      await waitUntilReady(page);
      const state = await waitForControls(page, withoutDevice);
      assert.match(state.pageMessage, says);
      assert.match(state.pageMessage, /Chrome, Edge and Opera/);
      assert.deepEqual(state.input.options, []);
      assert.equal(state.hint, hint);
      await expectNoAccessibilityViolations(page, name);
      await context.close();
    });
  }

  test('the lists follow the device as it is unplugged and plugged in again', async () => {
    const { page, context } = await demoPage();
    await waitForControls(page, everyControl);
    // Each port tells its own state change: the panel settles once both have been followed.
    const listed = (options) => (state) =>
      isDeepStrictEqual([state.input.options, state.output.options], [options, options]);
    await page.evaluate(() => window.qtr4Demo.setPlugged(false));
    let state = await waitForPanel(page, listed([]), { what: 'both lists empty' });
    await waitForControls(page, withoutDevice);
    assert.equal(state.hint, connectHint);
    await expectNoAccessibilityViolations(page, 'the lists after unplugging');
    await page.evaluate(() => window.qtr4Demo.setPlugged(true));
    state = await waitForPanel(page, listed([emulated]), { what: 'the device in both lists' });
    await waitForControls(page, everyControl);
    assert.equal(state.hint, null);
    await context.close();
  });

  // The DSP image as the site holds it (gzipped), spoilt three ways; the CPLD image missing.
  const dspFile = compressed('K905DSP.BIN');
  const flipped = (gzipped) => {
    const copy = Buffer.from(gzipped);
    for (let at = copy.length >> 1; at < (copy.length >> 1) + 64; ++at) copy[at] ^= 0x5a;
    return copy;
  };
  const spoilt = [
    { how: 'other bytes, not gzipped', spoil: () => Buffer.from('not the DSP image') },
    { how: 'gzipped, cut short', spoil: (gzipped) => gzipped.subarray(0, gzipped.length >> 1) },
    { how: 'gzipped, corrupted in the middle', spoil: flipped },
  ];
  for (const { how, spoil } of spoilt) {
    test(`a changed image (${how}) gives the desktop’s box and leaves its region alone; a missing one is not worth a word`, async () => {
      const bytes = spoil(await readFile(path.join(siteFolder, dspFile)));
      const changed = await serveSite(siteFolder, { missing: [compressed('K902CPLD.BIN')], replaced: { [dspFile]: bytes } });
      const { page, context } = await openPage(shared.browser, `${changed.origin}/?demo`);
      const box = await openDialog(page);
      assert.deepEqual([box.title, box.text, box.kind], ['ERROR', 'Invalid DSP file.', 'warning']);
      await dismissDialog(page);
      await waitUntilReady(page);
      // One box only: the missing image gave none.
      assert.equal(await page.$('#notice[open]'), null);
      await waitForControls(page, everyControl);
      await page.click('#version-check');
      const report = await openDialog(page);
      // No image for them, so no version of theirs: their regions are not rewritten.
      for (const region of ['DSP', 'CPLD']) assert.match(report.text, new RegExp(`^${region}:\\s+\\S+ -> -\\.--$`, 'm'));
      assert.doesNotMatch(report.text, /^MAIN:\s+\S+ -> -\.--$/m);
      await dismissDialog(page);
      await context.close();
      await changed.close();
    });
  }
});

describe('Version Check', () => {
  test('shows the report in columns, with only the lists usable meanwhile, then gives every control back', async () => {
    const { page, context } = await demoPage();
    await waitForControls(page, everyControl);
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
    await waitForControls(page, ['input', 'output']);
    await expectNoAccessibilityViolations(page, 'the Version box open');
    await dismissDialog(page);
    await waitForControls(page, everyControl);
    await context.close();
  });
});

describe('Execute', () => {
  test('updates the device byte-exact, showing each step, the bytes and the bar, then only Exit', async () => {
    const { page, context } = await demoPage();
    await waitForControls(page, everyControl);
    await startUpdate(page, { checkConfirmation: 'the confirmation before an update' });
    await waitForControls(page, []);
    const box = await openDialog(page, 120000);
    assert.deepEqual([box.title, box.text, box.advice], ['', 'Firmware update completed!', '']);
    await expectOneConfirmationAnsweredUpdate(page, firstStepOfTheDemo);
    const state = await waitForPanel(page, (shown) => shown.step === 'Complete!' && shown.progress === 1, {
      what: 'the step "Complete!" and a full bar',
    });
    const [done, total] = state.bytes.split('/').map(Number);
    assert.ok(total > 0 && done === total, state.bytes);
    assert.equal(state.progressText, '100%');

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

    await expectNoAccessibilityViolations(page, 'the box after an update');
    await dismissDialog(page);
    await waitForControls(page, ['exit']);
    await expectNoAccessibilityViolations(page, 'the panel after an update');

    const flash = await demoFlashCheck(page);
    assert.deepEqual(flash.problems, ['', '', '', '', '', '']);
    assert.equal(flash.notTaken, 0, 'every request reached the device whole');
    assert.ok(flash.frames > count);
    // Each of the five regions erased in two passes (its tail first), 3014656 bytes written in 736
    // packets of 4096, each sent once.
    assert.deepEqual(await updateRequestsSeen(page), { begin: 1, erase: 10, code: 736, end: 1 });
    await context.close();
  });

  test('a device that holds the images’ versions needs no update where the site has no MAIN image: the engine’s box, no confirmation, nothing erased, then only Exit', async () => {
    // The images' versions, as a Version Check shows them beside the device's own.
    const { page: checking, context: first } = await demoPage();
    await waitForControls(checking, everyControl);
    await checking.click('#version-check');
    const report = (await openDialog(checking)).text;
    await first.close();
    const options = Object.entries(emulatorRegions).map(([label, region]) => {
      const image = new RegExp(`^${label}:\\s+\\S+ -> (\\S+)$`, 'm').exec(report)?.[1];
      assert.ok(image, `the report names the ${label} image's version:\n${report}`);
      return `--tag ${region}=${image}`;
    });
    // MAIN is rewritten whatever the device holds, unless the site has no MAIN image.
    const withoutMain = await serveSite(siteFolder, { missing: ['K905MAIN.BIN.gz'] });
    const { page, context } = await openPage(shared.browser, `${withoutMain.origin}/?demo=${encodeURIComponent(options.join(' '))}`);
    await waitUntilReady(page);
    await waitForControls(page, everyControl);
    await page.click('#execute');
    const box = await openDialog(page);
    assert.deepEqual([box.title, box.text, box.kind], ['Latest Version', 'No need to update.', 'information']);
    assert.deepEqual(await confirmationsOf(page), [], 'no confirmation for a plan without steps');
    await dismissDialog(page);
    const state = await waitForControls(page, ['exit']);
    assert.deepEqual(
      [state.step, state.nextStep],
      ['', "The QTR-4 already holds this updater's firmware, and nothing was written: it may now be disconnected."],
    );
    const requests = await page.evaluate(async () => (await window.qtr4Demo.check([])).requests);
    assert.deepEqual([requests.begin, requests.erase, requests.code, requests.end], [0, 0, 0, 0]);
    await context.close();
    await withoutMain.close();
  });

  test('a device not in its Version-up mode gets the desktop’s box, then only Exit', async () => {
    const { page, context } = await demoPage('--normal-mode');
    await waitForControls(page, everyControl);
    await startUpdate(page);
    const box = await openDialog(page);
    assert.deepEqual([box.title, box.text, box.kind], ['ERROR', 'Please set the Version-up mode.', 'warning']);
    // The box holds the engine's text alone; what to do follows it, once the run has ended.
    assert.equal(box.advice, '');
    await expectOneConfirmationAnsweredUpdate(page, null);
    assert.deepEqual(await updateRequestsSeen(page), { begin: 1, erase: 0, code: 0, end: 0 }, 'asked to begin, the device refused');
    await expectNoAccessibilityViolations(page, 'an ERROR box open');
    await dismissDialog(page);
    assert.match((await waitForControls(page, ['exit'])).nextStep, /^Nothing was erased\. Switch the QTR-4 to its Version-up mode/);
    await context.close();
  });

  test('a device that goes silent times out after the desktop’s time, in wall time', async (t) => {
    const { page, context } = await demoPage('--pull-cable-after 3');
    await waitForControls(page, everyControl);
    await startUpdate(page);
    const box = await openDialog(page, 60000);
    assert.deepEqual([box.title, box.text], ['ERROR', 'Time out error(4)']);
    assert.equal(box.advice, '');
    await expectOneConfirmationAnsweredUpdate(page, firstStepOfTheDemo);
    const lastCount = (await changesOf(page, 'bytes')).at(-1).at;
    const boxShown = (await changesOf(page, 'notice')).find((change) => change.value === true).at;
    // Seven attempts of 1000 one-millisecond polls each: 7000 ms on the desktop's clock, never
    // less. Polls counted instead of timed would take four times as long or more (a browser runs
    // nested timers no sooner than 4 ms apart); the bound leaves a busy machine three times the
    // time, and how close the page comes is the benchmark's figure (bench/web/page-bench.mjs).
    const waited = boxShown - lastCount;
    t.diagnostic(`silent code packet: the box after ${waited.toFixed(0)} ms`);
    assert.ok(waited >= 7000 && waited < 3 * 7000, `${waited} ms`);
    await context.close();
  });

  test('leaving or reloading during an update asks first; staying lets the update finish', async () => {
    const { page, context } = await demoPage('--program-ms-per-packet 5');
    await waitForControls(page, everyControl);
    await startUpdate(page);
    await waitForPanel(page, (state) => /Writing/.test(state.step), { timeout: 30000, what: 'a "Writing" step' });
    await expectNoAccessibilityViolations(page, 'during an update');
    const asked = new Promise((resolve) =>
      page.once('dialog', async (dialog) => {
        resolve(dialog.type());
        await dialog.dismiss();
      }),
    );
    // Both browsers ask (Firefox only on a page the person has used: the click on Execute was
    // such a use, as a person's would be).
    page.reload().catch(() => {});
    assert.equal(await asked, 'beforeunload');
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    await expectOneConfirmationAnsweredUpdate(page, firstStepOfTheDemo);
    await context.close();
  });
});

describe('Exit and the keyboard', () => {
  test('Exit closes the session: nothing can be pressed and the page says the tab may be closed', async () => {
    const { page, context } = await demoPage();
    await waitForControls(page, everyControl);
    await page.click('#exit');
    await waitForControls(page, []);
    await waitForPanel(page, (shown) => /You may close this tab/.test(shown.pageMessage ?? ''), {
      what: 'the page saying the tab may be closed',
    });
    await expectNoAccessibilityViolations(page, 'after Exit');
    await context.close();
  });

  test('the controls are reached in the window’s order and a box takes the focus and gives it back', async () => {
    const { page, context } = await demoPage();
    await waitForControls(page, everyControl);
    await page.focus('#input-list');
    const order = [await page.evaluate(() => document.activeElement.id)];
    // Five steps from the first control to the last: one more would leave the page for the
    // browser's own controls (Firefox then keeps the keys from the page).
    for (let step = 0; step < 5; ++step) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['input-list', 'output-list', 'rescan', 'version-check', 'execute', 'exit']);
    await page.focus('#version-check');
    await page.keyboard.press('Enter');
    const box = await openDialog(page);
    assert.equal(box.focused, 'notice-ok');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#notice:not([open])');
    await waitForControls(page, everyControl);
    await waitForFocus(page, 'version-check');
    await context.close();
  });
});
