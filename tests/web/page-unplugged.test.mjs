// The QTR-4 pulled out during a run, as the browser reports it (fake-midi.mjs): the page says so at
// once while the engine ends the run with its own box, and the lists choose the QTR-4 again once
// it is back. And the way on after an ending, in view on the narrowest screen.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { installFakeMidi } from './fake-midi.mjs';
import {
  dismissDialog,
  expectNoAccessibilityViolations,
  openDialog,
  openPage,
  pressUpdate,
  setViewportSize,
  waitForControls,
  waitForFocus,
  waitForPanel,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

const { texts } = await import('../../web/site/js/texts.js');
const device = 'QTR-4 MIDI 1';
// The page tells a pulled cable within this time of the browser's report.
const tellWithinMs = 1000;

const shared = sharedSiteAndBrowser();

async function fakePage(demoOptions, deviceName = device) {
  const opened = await openPage(shared.browser, `${shared.site.origin}/`, {
    midi: 'fake',
    beforeLoad: (page) => installFakeMidi(page, { deviceName, ...(demoOptions ? { demoOptions } : {}) }),
  });
  await waitUntilReady(opened.page);
  return opened;
}

// Pulls the cable and resolves to the milliseconds until the page's message holds `words`
// (null when not within 5 s).
function pullCableAndTime(page, words) {
  return page.evaluate(
    (expected) =>
      new Promise((resolve) => {
        const message = document.getElementById('page-message');
        const pulledAt = performance.now();
        const told = () => !message.hidden && message.textContent.includes(expected);
        const observer = new MutationObserver(() => {
          if (!told()) return;
          observer.disconnect();
          resolve(performance.now() - pulledAt);
        });
        observer.observe(message, { attributes: true, childList: true, subtree: true, characterData: true });
        setTimeout(() => {
          observer.disconnect();
          resolve(told() ? performance.now() - pulledAt : null);
        }, 5000);
        window.qtr4Fake.setPlugged(false);
      }),
    words,
  );
}

// Both lists on the port named `name`.
const onPort = (name) => (state) => state.input.options[state.input.selected] === name && state.output.options[state.output.selected] === name;

// Chooses the port named `name` in both lists, as a person would.
async function choosePort(page, name) {
  for (const list of ['#input-list', '#output-list']) {
    await page.$eval(list, (select, wanted) => {
      select.selectedIndex = [...select.options].findIndex((option) => option.text === wanted);
    }, name);
  }
}

describe('the cable pulled during a run', () => {
  const runs = [
    {
      // Listed under a name that does not mark it: the person chose it, and it is chosen again.
      name: 'an update while it writes',
      deviceName: 'USB MIDI Interface',
      demoOptions: '--delay identity=200 --program-ms-per-packet 20',
      start: async (page) => {
        await page.click('#execute');
        await pressUpdate(page);
        await waitForPanel(page, (state) => /Writing/.test(state.step), { timeout: 60000, what: 'a "Writing" step' });
      },
      told: texts.unpluggedDuringUpdate,
      toldAfterRun: texts.unpluggedAfterUpdate,
      box: { title: 'ERROR', text: 'Time out error(4)', advice: '', kind: 'warning' },
      after: ['exit'],
    },
    {
      name: 'a version check',
      // The cable goes while the device takes its time to answer the identification.
      demoOptions: '--delay identity=2000',
      start: async (page) => {
        await page.click('#version-check');
        await waitForControls(page, ['input', 'output']);
      },
      told: texts.unpluggedDuringRun,
      toldAfterRun: texts.unpluggedAfterRun,
      box: { title: 'ERROR', text: 'Time out error(1)', advice: '', kind: 'warning' },
      after: ['input', 'output', 'exit'],
    },
  ];
  for (const run of runs) {
    test(`${run.name}: told within ${tellWithinMs} ms, the engine's box as it is, the QTR-4 chosen again once back`, async () => {
      const name = run.deviceName ?? device;
      const onDevice = onPort(name);
      const { page, context } = await fakePage(run.demoOptions, name);
      await choosePort(page, name);
      assert.ok(onDevice(await waitForPanel(page, onDevice, { what: 'the QTR-4 chosen' })));
      await run.start(page);
      const tookMs = await pullCableAndTime(page, run.told);
      assert.ok(tookMs !== null && tookMs <= tellWithinMs, `told after ${tookMs} ms`);
      assert.equal(await page.$eval('#start-again', (button) => button.hidden), true, 'no "Start again" while the run lasts');
      const box = await openDialog(page, 60000);
      assert.deepEqual({ title: box.title, text: box.text, advice: box.advice, kind: box.kind }, run.box);
      await expectNoAccessibilityViolations(page, `the cable pulled during ${run.name}`);
      await dismissDialog(page);
      await waitForControls(page, run.after);
      await waitForPanel(page, (state) => !state.input.options.includes(name), { what: 'the QTR-4 gone from the lists' });
      // The run has ended: its words no longer wait for that end.
      const stillGone = await waitInPage(page, (words) => {
        const message = document.getElementById('page-message').innerText;
        return message.includes(words) && message;
      }, { timeout: 5000, what: 'the words for a run that has ended' }, run.toldAfterRun);
      assert.ok(!stillGone.includes('once this run has ended'), stillGone);
      await page.evaluate(() => window.qtr4Fake.setPlugged(true));
      const back = await waitForPanel(page, (state) => state.input.options.includes(name) && state.output.options.includes(name), {
        what: 'the QTR-4 back in the lists',
      });
      assert.ok(onDevice(await waitForPanel(page, onDevice, { timeout: 5000, what: 'the QTR-4 chosen again' })), JSON.stringify(back));
      await waitInPage(page, (words) => document.getElementById('page-message').innerText.includes(words), {
        what: 'the message saying the QTR-4 is back',
      }, texts.pluggedBack);
      const message = await page.$eval('#page-message', (element) => element.innerText);
      assert.ok(!message.includes(run.told), 'no "connect it again" once it is back');
      await context.close();
    });
  }

  test('ports that are not the run’s going away are not told', async () => {
    const { page, context } = await fakePage('--delay identity=200 --program-ms-per-packet 5');
    await page.click('#execute');
    await pressUpdate(page);
    await waitForPanel(page, (state) => /Writing/.test(state.step), { timeout: 60000, what: 'a "Writing" step' });
    // The keyboard and the synthesizer go away; the run's ports stay.
    await page.evaluate(() => window.qtr4Fake.setPlugged(false, window.qtr4Fake.otherPorts));
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    assert.equal(await page.$eval('#page-message', (message) => message.hidden), true);
    await context.close();
  });
});

describe('"Start again" on the narrowest screen', () => {
  const endings = [
    { name: 'a refused update', options: '--normal-mode', press: 'execute' },
    { name: 'a completed update', options: '--program-ms-per-packet 1', press: 'execute' },
    { name: 'a failed identification', options: '--other-device identity=1', press: 'version-check' },
  ];
  for (const ending of endings) {
    test(`after ${ending.name} at 320×568: in view, with the focus and the last word above it`, async () => {
      const { page, context } = await openDemoPage(shared, ending.options);
      await setViewportSize(page, { width: 320, height: 568 });
      await page.click(`#${ending.press}`);
      if (ending.press === 'execute') await pressUpdate(page);
      await openDialog(page, 120000);
      await dismissDialog(page);
      await waitForFocus(page, 'start-again', 5000);
      const seen = await waitInPage(
        page,
        () => {
          const inView = (id) => {
            const rect = document.getElementById(id).getBoundingClientRect();
            return rect.top >= 0 && rect.bottom <= window.innerHeight && rect.height > 0;
          };
          return inView('start-again') && inView('next-step') && { startAgain: true, lastWord: true };
        },
        { timeout: 5000, what: '"Start again" and the last word in view' },
      );
      assert.deepEqual(seen, { startAgain: true, lastWord: true });
      await context.close();
    });
  }
});
