// The update as it runs, against the demo's emulated QTR-4: what stands in view on a small phone,
// the bytes in megabytes, what a screen reader hears and where the focus rests.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  changesOf,
  dismissDialog,
  expectNoAccessibilityViolations,
  openDialog,
  pressUpdate,
  setViewportSize,
  waitForControls,
  waitForFocus,
  waitInPage,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

const { progressSaidEveryMs } = await import('../../web/site/js/figures.js');

const shared = sharedSiteAndBrowser();

// The demo's QTR-4 takes this long per code packet; an update writes about 740 of them.
const demoPage = async (msPerPacket) => {
  const opened = await openDemoPage(shared, `--program-ms-per-packet ${msPerPacket}`);
  await waitForControls(opened.page, everyControl);
  return opened;
};

async function startUpdate(page) {
  await page.click('#execute');
  await pressUpdate(page);
  await waitInPage(page, () => !document.getElementById('run-warning').hidden, { what: 'the run warning after "Update"' });
}

async function finishUpdate(page) {
  const box = await openDialog(page, 180000);
  assert.equal(box.text, 'Firmware update completed!');
  await dismissDialog(page);
  await waitForControls(page, ['exit']);
}

// The line under the bar once it gives the time left, with the engine's counter read at the same
// moment.
const estimatedLine = (page) =>
  waitInPage(
    page,
    () => {
      const line = document.getElementById('time-left');
      return !line.hidden && / left$/.test(line.textContent) && { line: line.textContent, counter: document.getElementById('bytes').textContent };
    },
    { timeout: 60000, what: 'the megabytes written with the time left' },
  );

describe('during an update', () => {
  test('at 320 × 568 the step, the bar, the warning and the time left stand in view, the first steps folded away', async () => {
    const { page, context } = await demoPage(20);
    await setViewportSize(page, { width: 320, height: 568 });
    assert.equal(await page.evaluate(() => document.getElementById('first-steps').checkVisibility()), true, 'the first steps show before the run');
    await startUpdate(page);
    await estimatedLine(page);
    const seen = await page.evaluate(() => {
      const boxes = {};
      for (const id of ['step', 'bytes', 'progress', 'run-warning-text', 'time-left']) {
        const { top, bottom, left, right } = document.getElementById(id).getBoundingClientRect();
        boxes[id] = { top, bottom, left, right };
      }
      return { boxes, width: innerWidth, height: innerHeight, firstSteps: document.getElementById('first-steps').checkVisibility() };
    });
    const outside = Object.entries(seen.boxes).filter(
      ([, box]) => box.top < 0 || box.left < 0 || box.bottom > seen.height || box.right > seen.width || box.bottom <= box.top,
    );
    assert.deepEqual(outside, [], `out of the ${seen.width} × ${seen.height} view: ${JSON.stringify(seen.boxes)}`);
    assert.equal(seen.firstSteps, false, 'the first steps folded away');
    await expectNoAccessibilityViolations(page, 'the page during an update');
    await finishUpdate(page);
    assert.equal(await page.evaluate(() => document.getElementById('first-steps').checkVisibility()), false, 'the first steps stay folded after the run');
    await context.close();
  });

  test('the bytes read as megabytes under the bar, as the engine counts them beside it, with the time left', async () => {
    const { page, context } = await demoPage(10);
    await startUpdate(page);
    const first = await page.$eval('#time-left', (line) => line.textContent);
    assert.match(first, /^0\.0 of \d+\.\d MB written$/, 'before any estimate');
    const { line, counter } = await estimatedLine(page);
    const [done, total] = counter.split('/').map(Number);
    assert.match(counter, /^\d+\/\d+$/, 'the engine counter stays as it is');
    const parts = /^(\d+\.\d) of (\d+\.\d) MB written, about (\d+ min( \d+ s)?|\d+ s) left$/.exec(line);
    assert.ok(parts, line);
    assert.equal(parts[2], (total / 1e6).toFixed(1), `the total of ${counter}`);
    // The line and the counter are read in one task, and the line follows each count.
    assert.equal(parts[1], (done / 1e6).toFixed(1), `the bytes of ${counter}`);
    await finishUpdate(page);
    await context.close();
  });

  // The rule: a new step is said at once; the bytes are said at each tenth reached, never sooner
  // than progressSaidEveryMs after whatever was said last (so a held-back tenth waits, and is said
  // as the tenth reached by then).
  test('a screen reader hears each step and, calmly, the tenths written with the time left', async (t) => {
    const { page, context } = await demoPage(45);
    const live = await page.$eval('#run-said', (region) => [region.getAttribute('aria-live'), region.closest('[aria-hidden="true"]') === null]);
    assert.deepEqual(live, ['polite', true]);
    await page.evaluate(() => {
      window.saidByThePage = [];
      const region = document.getElementById('run-said');
      new MutationObserver(() => window.saidByThePage.push({ words: region.textContent, at: performance.now() })).observe(region, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    await startUpdate(page);
    await finishUpdate(page);
    const said = await page.evaluate(() => window.saidByThePage);
    const steps = (await changesOf(page, 'step')).map((change) => change.value).filter(Boolean);
    const progress = /^(\d+)% written(, about (\d+ min( \d+ s)?|\d+ s) left)?\.$/;
    t.diagnostic(said.map(({ words, at }) => `${(at / 1000).toFixed(1)} s: ${words}`).join(' | '));

    assert.deepEqual(
      said.filter(({ words }) => !progress.test(words)).map(({ words }) => words),
      steps,
      'every step is said, in order, and nothing else but the bytes',
    );
    const tenths = said.filter(({ words }) => progress.test(words));
    const percents = tenths.map(({ words }) => Number(progress.exec(words)[1]));
    assert.ok(percents.length >= 2, `the bytes said more than once in a run of over 30 s: ${percents}`);
    assert.ok(percents.every((percent, i) => percent % 10 === 0 && percent > (percents[i - 1] ?? 0)), `rising tenths: ${percents}`);
    assert.ok(tenths.some(({ words }) => / left\.$/.test(words)), 'the time left is said');
    for (let i = 1; i < said.length; ++i) {
      if (!progress.test(said[i].words)) continue;
      const gap = said[i].at - said[i - 1].at;
      assert.ok(gap >= progressSaidEveryMs, `"${said[i].words}" came ${gap.toFixed(0)} ms after "${said[i - 1].words}"`);
    }
    await context.close();
  });

  test('the focus rests on the labelled progress region while the update runs', async () => {
    const { page, context } = await demoPage(10);
    await page.focus('#execute');
    await page.keyboard.press('Enter');
    await pressUpdate(page);
    // The dialog gives the focus back as it closes, and tells the page so in a later task.
    await waitInPage(page, () => /Writing/.test(document.getElementById('step').textContent), { what: 'the update writing' });
    await waitForFocus(page, 'progress-region');
    const region = await page.$eval('#progress-region', (element) => ({
      label: element.getAttribute('aria-label'),
      tabIndex: element.tabIndex,
      running: !document.getElementById('run-warning').hidden,
    }));
    assert.deepEqual(region, { label: "The run's progress", tabIndex: -1, running: true });
    await finishUpdate(page);
    await context.close();
  });
});
