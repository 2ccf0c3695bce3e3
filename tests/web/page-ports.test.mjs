// The page against ports that behave as a browser's on a real system (fake-midi.mjs): opens and
// closes that settle later, a port another program holds, the cable pulled and plugged in again,
// and the enabled states after each kind of ending.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { installFakeMidi } from './fake-midi.mjs';
import {
  confirmationsOf,
  dismissDialog,
  expectNoAccessibilityViolations,
  openDialog,
  openPage,
  panelState,
  pressUpdate,
  waitForControls,
  waitForFocus,
  waitForPanel,
  waitInPage,
  waitOutConfirmationGuard,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser, withoutDevice } from './suite.mjs';

// The page's own words and limits, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');
const { portLimits } = await import('../../web/site/js/figures.js');
const device = 'QTR-4 MIDI 1';
const emulated = 'QTR-4 (emulated)';
const listsAndExit = ['input', 'output', 'exit'];

// The engine's last word after each ending, in the page's way to go on.
const lastWords = {
  completed: 'The update is complete: the QTR-4 may now be disconnected.',
  writeTimedOut:
    'The QTR-4 stopped answering while the firmware was written: check the cable, then press "Start again". ' +
    'The device keeps what was written, and the update can simply be run again.',
  refused: 'Nothing was erased. Switch the QTR-4 to its Version-up mode (see its manual), then press "Start again".',
  wrongDevice: 'The chosen ports lead to another device, and nothing was erased: press "Start again" and choose the QTR-4\'s input and output.',
  silent:
    'The QTR-4 did not answer, and nothing was erased: check that it is switched on and connected and that the ' +
    'chosen ports are its own, then press "Start again".',
};

const shared = sharedSiteAndBrowser();

async function fakePage(fakeOptions = {}) {
  const opened = await openPage(shared.browser, `${shared.site.origin}/`, {
    midi: 'fake',
    beforeLoad: (page) => installFakeMidi(page, fakeOptions),
  });
  await waitUntilReady(opened.page);
  return opened;
}

const demoPage = (options = '') => openDemoPage(shared, options);

async function requestsSeen(page) {
  return page.evaluate(async () => (await window.qtr4Demo.check([])).requests);
}

// Chooses the device in both lists, as a person would, whatever the lists started on.
async function chooseDevice(page) {
  for (const list of ['#input-list', '#output-list']) {
    await page.$eval(list, (select, name) => {
      select.selectedIndex = [...select.options].findIndex((option) => option.text === name);
    }, device);
  }
}

async function versionCheck(page) {
  await page.click('#version-check');
  const box = await openDialog(page, 40000);
  assert.deepEqual([box.title, box.kind], ['Version', 'information'], `the box said: ${box.title} ${box.text}`);
  assert.match(box.text, /^BOOT:\s+1\.00 -> 1\.10$/m);
  await dismissDialog(page);
  await waitForControls(page, everyControl);
}

// Presses Execute, waits for the confirmation and answers it with `button` ('update' or
// 'cancel').
async function pressExecuteAndAnswer(page, button = 'update') {
  await page.click('#execute');
  await page.waitForSelector('#confirm[open]', { timeout: 60000 });
  if (button === 'update') {
    await pressUpdate(page);
    return;
  }
  await waitOutConfirmationGuard(page);
  await page.click(`#confirm-${button}`);
  await page.waitForSelector('#confirm:not([open])');
}

// What the page's confirmations were answered, in order ('' for Escape).
async function answersGiven(page) {
  return (await confirmationsOf(page)).map((asked) => asked.answer);
}

describe('ports that settle late, as a browser’s do', () => {
  test('each list starts on the QTR-4’s port, not on the first', async () => {
    const { page, context } = await fakePage();
    const state = await panelState(page);
    assert.deepEqual(state.input.options, ['Studio Keys', device]);
    assert.deepEqual(state.output.options, ['Soft Synth', device]);
    assert.equal(state.input.selected, 1);
    assert.equal(state.output.selected, 1);
    await context.close();
  });

  test('Version Check, then Execute in the same page, reaches the device and updates it', async () => {
    const { page, context } = await fakePage();
    await chooseDevice(page);
    await versionCheck(page);
    await pressExecuteAndAnswer(page);
    const box = await openDialog(page, 120000);
    assert.deepEqual([box.title, box.text], ['', 'Firmware update completed!']);
    assert.deepEqual(await answersGiven(page), ['update']);
    await waitForPanel(page, (state) => state.step === 'Complete!' && state.progress === 1 && state.progressText === '100%', {
      what: 'the step "Complete!" and a full bar',
    });
    await dismissDialog(page);
    await waitForControls(page, ['exit']);
    const requests = await requestsSeen(page);
    assert.equal(requests.identity, 2, 'one identification per press');
    assert.equal(requests.end, 1);
    await context.close();
  });

  test('after the cable is pulled and plugged in again, Version Check reaches the device', async () => {
    const { page, context } = await fakePage();
    await chooseDevice(page);
    await versionCheck(page);
    await page.evaluate(() => window.qtr4Fake.setPlugged(false));
    await waitForPanel(page, (state) => !state.input.options.includes(device) && !state.output.options.includes(device), { what: 'the device leaves both lists' });
    await page.evaluate(() => window.qtr4Fake.setPlugged(true));
    await waitForPanel(page, (state) => state.input.options.includes(device) && state.output.options.includes(device), { what: 'the device back' });
    await waitForControls(page, everyControl);
    await chooseDevice(page);
    await versionCheck(page);
    await context.close();
  });
});

describe('a port the browser cannot open', () => {
  // A refusal is told without waiting for the page's limit on an open; an open the browser never
  // settles, once that limit has passed. Each box is waited for a minute beyond the limit.
  const cases = [
    { port: 'input', how: 'refuse', text: "Can't open MIDI In device.", advice: /^Another program holds the input/ },
    { port: 'output', how: 'refuse', text: "Can't open MIDI Out device.", advice: /^Another program holds the output/ },
    { port: 'input', how: 'hang', text: "Can't open MIDI In device.", advice: /^Another program holds the input/ },
  ];
  for (const { port, how, text, advice } of cases) {
    test(`the ${port} (${how === 'refuse' ? 'refused' : 'never opened'}): the window’s box, nothing sent, every control as before`, async () => {
      const { page, context } = await fakePage();
      await chooseDevice(page);
      await page.evaluate((type, call) => window.qtr4Fake[call](type), port, how);
      const pressed = Date.now();
      await page.click('#version-check');
      const box = await openDialog(page, portLimits.openMs + 60000);
      const waited = Date.now() - pressed;
      if (how === 'refuse') assert.ok(waited < portLimits.openMs, `the refusal told after ${waited} ms, not before the limit`);
      else assert.ok(waited >= portLimits.openMs, `the unsettled open told after ${waited} ms, before the limit`);
      assert.deepEqual([box.title, box.text, box.kind], ['ERROR', text, 'warning']);
      assert.match(box.advice, advice);
      assert.deepEqual(await page.evaluate(() => window.qtr4Fake.sent), []);
      await dismissDialog(page);
      await waitForControls(page, everyControl);
      await context.close();
    });
  }

  test('an input that will not open leaves the output of an earlier press open', async () => {
    const { page, context } = await fakePage();
    await chooseDevice(page);
    await versionCheck(page);
    await page.evaluate(() => window.qtr4Fake.refuse('input'));
    await page.click('#version-check');
    const box = await openDialog(page);
    assert.equal(box.text, "Can't open MIDI In device.");
    await dismissDialog(page);
    const [input, output] = await page.evaluate(() => window.qtr4Fake.connections());
    assert.equal(output, 'open');
    assert.notEqual(input, 'open');
    await context.close();
  });
});

describe('the confirmation before anything is erased', () => {
  test('shows the plan and the warning; Cancel sends no begin-update and gives every control back', async () => {
    const { page, context } = await demoPage();
    await page.click('#execute');
    await page.waitForSelector('#confirm[open]', { timeout: 20000 });
    const [asked] = await confirmationsOf(page);
    const shown = await page.evaluate(() => ({
      regions: [...document.querySelectorAll('#confirm-plan li')].map((item) => item.textContent),
      summary: document.getElementById('confirm-summary').textContent,
      warning: document.getElementById('confirm-warning').textContent,
      focused: document.activeElement.id,
      modal: document.getElementById('confirm').matches(':modal'),
      buttons: [...document.querySelectorAll('#confirm .dialog-buttons button')].map((button) => button.textContent),
    }));
    // Each region with the version the device holds and the one it gets, MAIN as always rewritten,
    // and the time a typical QTR-4 takes for the demo's 3014656 bytes: 736 packets of 4096 bytes,
    // each 4700 bytes on the wire at 48000 bytes/s (97.916 ms) and 11.2 ms in the flash (80.309 s),
    // and the five regions' 736 sectors of 4 KiB erased at 9.375 ms each (6.9 s): 87.2 s, which the
    // page rounds up to 5 s.
    assert.deepEqual(shown.regions, [
      'UPDATER: 1.00 now, 1.32 after the update',
      'BOOT: 1.00 now, 1.10 after the update',
      'MAIN: rewritten by every update, 2.04 after it',
      'DSP: 1.00 now, 1.07 after the update',
      'CPLD: 1.00 now, 1.01 after the update',
    ]);
    assert.equal(shown.summary, '3.0 MB to write: about 1 min 30 s.');
    assert.match(shown.warning, /Do not disconnect the QTR-4 or close this page until the page shows "Complete!"/);
    assert.deepEqual(shown.buttons, ['Cancel', 'Update']);
    assert.ok(shown.modal);
    assert.equal(shown.focused, 'confirm-cancel');
    await waitForControls(page, []);

    assert.equal(asked.plan, [...shown.regions, shown.summary].join('\n'));
    await waitOutConfirmationGuard(page);
    await page.click('#confirm-cancel');
    await waitForControls(page, everyControl);
    assert.deepEqual(await answersGiven(page), ['cancel']);
    const requests = await requestsSeen(page);
    assert.deepEqual([requests.begin, requests.erase, requests.code], [0, 0, 0]);
    assert.equal(await page.$('#notice[open]'), null, 'no box after Cancel');
    await context.close();
  });

  test('Escape cancels as well', async () => {
    const { page, context } = await demoPage();
    await page.click('#execute');
    await page.waitForSelector('#confirm[open]', { timeout: 20000 });
    await waitForFocus(page, 'confirm-cancel');
    await waitOutConfirmationGuard(page);
    await page.keyboard.press('Escape');
    await waitForControls(page, everyControl);
    assert.deepEqual(await answersGiven(page), ['']);
    assert.equal((await requestsSeen(page)).begin, 0);
    await context.close();
  });
});

// What the page shows beside the panel once a run has ended.
async function endingShown(page) {
  return page.evaluate(() => {
    const shown = (id) => (document.getElementById(id).hidden ? null : document.getElementById(id).textContent);
    return {
      step: document.getElementById('step').textContent,
      barStopped: document.getElementById('progress').classList.contains('stopped'),
      versions: shown('device-versions'),
      startAgain: shown('start-again'),
    };
  });
}

// Each ending leaves the window's enabled states and says how to go on: `shown` is what
// endingShown reads once the controls are back.
const updateToItsBox = async (page) => {
  await pressExecuteAndAnswer(page);
  return openDialog(page, 120000);
};
const endings = [
  {
    name: 'an update that completed',
    options: '',
    run: updateToItsBox,
    text: 'Firmware update completed!',
    after: ['exit'],
    advice: lastWords.completed,
    answers: ['update'],
    shown: {
      step: 'Complete!',
      barStopped: false,
      versions: 'Now on the QTR-4: UPDATER 1.32, BOOT 1.10, MAIN 2.04, DSP 1.07, CPLD 1.01.',
      startAgain: 'Start again',
    },
  },
  {
    name: 'an update whose device went silent while it wrote',
    options: '--pull-cable-after 3',
    run: updateToItsBox,
    text: 'Time out error(4)',
    after: ['exit'],
    advice: lastWords.writeTimedOut,
    answers: ['update'],
    shown: { step: 'Stopped during 2/10 Writing...', barStopped: true, versions: null, startAgain: 'Start again' },
  },
  {
    name: 'an update the device refused',
    options: '--normal-mode',
    run: updateToItsBox,
    text: 'Please set the Version-up mode.',
    after: ['exit'],
    advice: lastWords.refused,
    answers: ['update'],
    shown: { step: '', barStopped: false, versions: null, startAgain: 'Start again' },
  },
    {
      name: 'a version check whose identification failed',
      options: '--other-device identity=1',
      run: async (page) => {
        await page.click('#version-check');
        return openDialog(page, 20000);
      },
      text: 'Illegal device connected.',
      after: listsAndExit,
      advice: lastWords.wrongDevice,
      answers: [],
      shown: { step: '', barStopped: false, versions: null, startAgain: 'Start again' },
    },
    {
      name: 'an update whose device never answered',
      options: '--drop-replies identity=always',
      run: async (page) => {
        await page.click('#execute');
        return openDialog(page, 60000);
      },
      text: 'Time out error(1)',
      after: ['exit'],
      advice: lastWords.silent,
      answers: [],
      shown: { step: '', barStopped: false, versions: null, startAgain: 'Start again' },
    },
    {
      name: 'an update cancelled at its confirmation',
      options: '',
      run: async (page) => {
        await pressExecuteAndAnswer(page, 'cancel');
        return null;
      },
      text: null,
      after: everyControl,
      advice: null,
      answers: ['cancel'],
      shown: { step: '', barStopped: false, versions: null, startAgain: null },
    },
];

describe('what the page says after each ending', () => {
  for (const ending of endings) {
    test(`after ${ending.name}: where it stopped, what the device holds, how to go on`, async () => {
      const { page, context } = await demoPage(ending.options);
      const box = await ending.run(page);
      if (ending.text) {
        assert.equal(box.text, ending.text);
        await dismissDialog(page);
      }
      assert.equal((await waitForControls(page, ending.after)).nextStep, ending.advice);
      assert.deepEqual(await endingShown(page), ending.shown);
      // Where no run can start, "Start again" takes the focus.
      if (ending.shown.startAgain) await waitForFocus(page, 'start-again', 5000);
      await expectNoAccessibilityViolations(page, `after ${ending.name}`);
      await context.close();
    });
  }

  test('"Start again" loads the page anew, and so does it after "Exit"', async () => {
    const { page, context } = await demoPage('--normal-mode');
    await updateToItsBox(page);
    await dismissDialog(page);
    await waitForControls(page, ['exit']);
    await page.click('#exit');
    await waitInPage(page, () => !document.getElementById('start-again').hidden, { what: '"Start again" after "Exit"' });
    await page.evaluate(() => {
      window.qtr4BeforeStartAgain = true;
    });
    await Promise.all([page.waitForNavigation(), page.click('#start-again')]);
    await waitUntilReady(page);
    const fresh = await waitForControls(page, everyControl);
    assert.equal(await page.evaluate(() => window.qtr4BeforeStartAgain ?? null), null, 'a new page');
    assert.deepEqual([fresh.step, fresh.nextStep, (await endingShown(page)).startAgain], ['', null, null]);
    await context.close();
  });
});

describe('a device plugged in or out after a run', () => {
  for (const ending of endings) {
    test(`after ${ending.name}: the lists follow, the enabled states and the advice stay`, async () => {
      const { page, context } = await demoPage(ending.options);
      const box = await ending.run(page);
      if (ending.text) {
        assert.equal(box.text, ending.text);
        await dismissDialog(page);
      }
      assert.deepEqual(await answersGiven(page), ending.answers, 'the confirmations answered');
      // Where no run can be started any more the page says how to go on, and is silent where one can.
      assert.equal((await waitForControls(page, ending.after)).nextStep, ending.advice);
      await page.evaluate(() => window.qtr4Demo.setPlugged(false));
      await waitForPanel(page, (state) => state.input.options.length + state.output.options.length === 0, { what: 'the device leaves both lists' });
      // The controls follow the lists in a task of their own.
      await waitForControls(page, ending.after.length === 6 ? withoutDevice : ending.after);
      await page.evaluate(() => window.qtr4Demo.setPlugged(true));
      await waitForPanel(page, (state) => state.input.options[0] === emulated && state.output.options[0] === emulated, { what: 'the device back in both lists' });
      assert.equal((await waitForControls(page, ending.after)).nextStep, ending.advice);
      await context.close();
    });
  }
});
