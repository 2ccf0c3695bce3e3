// The update as a person lives it in the page, against the demo's emulated QTR-4: a confirmation
// that no stray key or early click passes, and while the run lasts a warning on screen and the
// screen kept awake.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { installWakeLock } from './fake-wake-lock.mjs';
import {
  confirmationsOf,
  dismissDialog,
  openDialog,
  pressUpdate,
  waitForControls,
  waitForFocus,
  waitForPanel,
  waitInPage,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const { confirmationGuardMs: guardMs } = await import('../../web/site/js/figures.js');

const shared = sharedSiteAndBrowser();

async function demoPage(options = '', beforeLoad = null) {
  const opened = await openDemoPage(shared, options, { beforeLoad });
  await waitForControls(opened.page, everyControl);
  return opened;
}

async function beginUpdatesSeen(page) {
  return page.evaluate(async () => (await window.qtr4Demo.check([])).requests.begin);
}

// The confirmation as it stands: open, answered, where the focus is.
async function confirmationNow(page) {
  const asked = await confirmationsOf(page);
  const { open, focused } = await page.evaluate(() => ({
    open: document.getElementById('confirm').open,
    focused: document.activeElement?.id,
  }));
  return { open, focused, asked: asked.length, answer: asked.at(-1)?.answer ?? null };
}

// Each stray press starts from the focus on Execute, as a person's Enter there does.
const strayPresses = [
  ...[100, 250, 500].map((afterMs) => ({
    name: `a second Enter ${afterMs} ms after Execute's`,
    async press(page) {
      await page.keyboard.press('Enter');
      await pause(afterMs);
      await page.keyboard.press('Enter');
    },
  })),
  {
    // The first keydown presses Execute; the browser repeats it while the key is held.
    name: 'an Enter held down from Execute on',
    async press(page) {
      await page.keyboard.down('Enter');
      // Repeats go on until 8 have reached the open confirmation (well within its guard, which a
      // browser that does not mark repeats would otherwise outlast), or one has answered it.
      let repeatsWhileAsked = 0;
      const started = performance.now();
      while (repeatsWhileAsked < 8 && performance.now() - started < 30000) {
        await pause(33);
        await page.keyboard.down('Enter');
        const asked = await confirmationsOf(page);
        if (asked.length > 0 && asked.at(-1).answer !== null) break;
        if (asked.length > 0) ++repeatsWhileAsked;
      }
      await page.keyboard.up('Enter');
    },
  },
  {
    name: 'a double click on Update as the confirmation opens',
    focused: 'confirm-update',
    async press(page) {
      await page.keyboard.press('Enter');
      await page.waitForSelector('#confirm[open]', { timeout: 30000 });
      await page.click('#confirm-update', { count: 2 });
    },
  },
];

describe('the confirmation passes only a deliberate answer', () => {
  for (const { name, press, focused = 'confirm-cancel' } of strayPresses) {
    test(`${name} starts nothing; Update pressed after a moment starts the update`, async () => {
      const { page, context } = await demoPage();
      await page.focus('#execute');
      await press(page);
      await waitInPage(page, () => window.qtr4Record.confirmations.length > 0, { timeout: 30000, what: 'the confirmation shown' });
      // A press the page took would have closed the dialog in the task that handled it; this
      // gives a begin-update it let through the time to reach the device.
      await pause(200);
      assert.deepEqual(await confirmationNow(page), { open: true, focused, asked: 1, answer: null });
      assert.equal(await beginUpdatesSeen(page), 0, 'the device saw no begin-update');

      await pressUpdate(page);
      assert.equal((await confirmationNow(page)).answer, 'update');
      await waitInPage(page, async () => (await window.qtr4Demo.check([])).requests.begin > 0, {
        what: 'a begin-update at the device',
      });
      await context.close();
    });
  }
});

// Each answer as a person gives it, and what it answers once the first second has passed.
const answers = [
  { name: 'Enter on Cancel', answer: 'cancel', press: (page) => page.keyboard.press('Enter') },
  { name: 'Space on Cancel', answer: 'cancel', press: (page) => page.keyboard.press(' ') },
  { name: 'Escape', answer: '', press: (page) => page.keyboard.press('Escape') },
  { name: 'a click on Cancel', answer: 'cancel', press: (page) => page.click('#confirm-cancel') },
  { name: 'a click on Update', answer: 'update', press: (page) => page.click('#confirm-update') },
];

// Records, before the page's own listeners, when each key and button went down.
const recordPresses = (page) =>
  page.evaluateOnNewDocument(() => {
    window.pressedAt = [];
    for (const type of ['keydown', 'pointerdown'])
      window.addEventListener(type, (event) => window.pressedAt.push(event.timeStamp), { capture: true });
  });

describe('the confirmation in its first second', () => {
  for (const { name, answer, press } of answers) {
    test(`${name} answers nothing in the first second, and answers "${answer}" after it`, async () => {
      const { page, context } = await demoPage('', recordPresses);
      await page.click('#execute');
      await page.waitForSelector('#confirm[open]', { timeout: 30000 });
      await waitForFocus(page, 'confirm-cancel');
      await press(page);
      const { shownAt, pressedAt } = await page.evaluate(() => ({ shownAt: window.qtr4Record.confirmations[0].shownAt, pressedAt: window.pressedAt.at(-1) }));
      assert.ok(pressedAt - shownAt < guardMs, `pressed ${(pressedAt - shownAt).toFixed(0)} ms after the confirmation opened: too late to tell`);
      // Held back, the press leaves the confirmation open past the guard's end.
      await waitInPage(page, (end) => performance.now() > end, { what: 'the first second over' }, shownAt + guardMs + 100);
      const during = await page.evaluate(() => ({ open: document.getElementById('confirm').open, answer: window.qtr4Record.confirmations[0].answer }));
      assert.deepEqual(during, { open: true, answer: null });
      assert.equal(await beginUpdatesSeen(page), 0, 'no begin-update at the device');

      await press(page);
      await page.waitForSelector('#confirm:not([open])', { timeout: 30000 });
      assert.equal((await page.evaluate(() => window.qtr4Record.confirmations[0].answer)), answer);
      await context.close();
    });
  }
});

// The warning below the panel, as a person sees it (null while hidden).
async function runWarning(page) {
  return page.evaluate(() => {
    const warning = document.getElementById('run-warning');
    if (warning.hidden || warning.getBoundingClientRect().height === 0) return null;
    const timeLeft = document.getElementById('time-left');
    // What is rendered: a hidden line's words are no part of it.
    return { text: warning.innerText, timeLeft: timeLeft.hidden ? null : timeLeft.textContent };
  });
}

async function wakeLockLog(page) {
  return page.evaluate(() => window.qtr4WakeLock.log.map((entry) => entry.type ? `${entry.event} ${entry.type}` : entry.event));
}

// Presses Execute and Update; resolves to the confirmation's warning words.
async function startUpdate(page) {
  await page.click('#execute');
  await page.waitForSelector('#confirm[open]', { timeout: 30000 });
  const words = await page.$eval('#confirm-warning', (element) => element.textContent);
  assert.equal(await runWarning(page), null, 'no run warning before "Update"');
  await pressUpdate(page);
  await waitInPage(page, () => !document.getElementById('run-warning').hidden, { what: 'the run warning after "Update"' });
  return words;
}

async function finishUpdate(page) {
  const box = await openDialog(page, 120000);
  assert.equal(box.text, 'Firmware update completed!');
  await dismissDialog(page);
  await waitForControls(page, ['exit']);
  await waitInPage(page, () => document.getElementById('run-warning').hidden, { what: 'the run warning gone after the run' });
}

describe('while the update runs', () => {
  test('a warning stays on screen with the time left, and the screen wake lock is held until the end', async () => {
    const { page, context } = await demoPage('--program-ms-per-packet 10', (page) => installWakeLock(page));
    const words = await startUpdate(page);
    await waitInPage(page, () => window.qtr4WakeLock.log.length > 0, { what: 'a wake lock request' });
    const early = await runWarning(page);
    assert.ok(early?.text.includes(words), `the confirmation's warning stays: ${JSON.stringify(early)}`);
    assert.doesNotMatch(early.timeLeft, / left$/, 'no estimate before there is progress to base it on');
    assert.ok(!early.text.includes(texts.keepAwake), 'no plea to keep the computer awake while the lock is held');
    assert.deepEqual(await wakeLockLog(page), ['request screen']);

    const estimating = await waitInPage(page, () => {
      const timeLeft = document.getElementById('time-left');
      return !timeLeft.hidden && / left$/.test(timeLeft.textContent) && timeLeft.textContent;
    }, { timeout: 30000, what: 'the time left' });
    assert.match(estimating, /, about (\d+ min( \d+ s)?|\d+ s) left$/);
    assert.ok((await runWarning(page)).text.includes(words));

    // Hidden, the browser lets go of the lock; back in view the page takes it again.
    await page.evaluate(() => {
      window.qtr4WakeLock.drop();
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitInPage(page, () => window.qtr4WakeLock.log.length === 3, { what: 'the wake lock requested again' });
    await finishUpdate(page);
    assert.deepEqual(await wakeLockLog(page), ['request screen', 'dropped', 'request screen', 'release']);
    await context.close();
  });

  test('the screen may sleep, and the warning with its plea to keep it awake is gone, once the completion box is shown, while it waits for its "OK"', async () => {
    const { page, context } = await demoPage('--program-ms-per-packet 1', (page) => installWakeLock(page));
    await startUpdate(page);
    await waitInPage(page, () => window.qtr4WakeLock.log.length > 0, { what: 'a wake lock request' });
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    await waitInPage(page, () => window.qtr4WakeLock.log.at(-1).event === 'release', { timeout: 5000, what: 'the wake lock let go with the box open' });
    await waitInPage(page, () => document.getElementById('run-warning').hidden, { timeout: 5000, what: 'the run warning gone with the box open' });
    assert.equal(await page.$eval('#notice', (dialog) => dialog.open), true, 'the box still waits for its "OK"');
    await dismissDialog(page);
    await waitForControls(page, ['exit']);
    assert.deepEqual(await wakeLockLog(page), ['request screen', 'release']);
    await context.close();
  });

  test('without a wake lock the warning asks to keep the computer awake and the page visible', async () => {
    const { page, context } = await demoPage('--program-ms-per-packet 5', (page) => installWakeLock(page, { available: false }));
    const words = await startUpdate(page);
    await waitForPanel(page, (state) => /Writing/.test(state.step), { timeout: 30000, what: 'a "Writing" step' });
    const shown = await runWarning(page);
    assert.ok(shown?.text.includes(words) && shown.text.includes(texts.keepAwake), JSON.stringify(shown));
    await finishUpdate(page);
    await context.close();
  });
});
