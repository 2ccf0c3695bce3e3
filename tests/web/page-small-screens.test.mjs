// The page on a touch screen and a narrow one: buttons a finger can hit, an empty list that says
// so, a button row that keeps "Execute" and "Exit" together, icons that need no emoji font, and a
// description for search engines.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  browserName,
  dismissDialog,
  expectNoAccessibilityViolations,
  launchBrowser,
  openDialog,
  openPage,
  pressUpdate,
  setViewportSize,
  waitForControls,
  waitForPanel,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, sharedSiteAndBrowser, withoutDevice } from './suite.mjs';

const { texts } = await import('../../web/site/js/texts.js');
// The smallest target for a finger (WCAG 2.5.5, Apple's and Google's guides).
const fingerPx = 44;

const shared = sharedSiteAndBrowser();

// The heights of the shown buttons and lists in `selector`, by id.
function heightsIn(page, selector) {
  return page.$$eval(selector, (all) =>
    all.filter((element) => element.getClientRects().length > 0).map((element) => [element.id, element.getBoundingClientRect().height]),
  );
}

describe('touch screens', () => {
  // Chromium takes a touch screen over the DevTools protocol; Firefox's WebDriver BiDi has no
  // such emulation, so there a second Firefox starts whose profile says its pointer is coarse.
  async function coarsePage() {
    if (browserName() === 'firefox') {
      const touchFirefox = await launchBrowser({ name: 'firefox', prefs: { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } });
      const context = await touchFirefox.createBrowserContext();
      const page = await context.newPage();
      await page.goto(`${shared.site.origin}/?demo`);
      return { page, close: () => touchFirefox.close() };
    }
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`, {
      beforeLoad: (opened) => opened.setViewport({ width: 375, height: 700, hasTouch: true, isMobile: true }),
    });
    return { page, close: () => context.close() };
  }

  test(`where the pointer is coarse, every button and list is at least ${fingerPx} px tall, in the panel and in a box`, async () => {
    const { page, close } = await coarsePage();
    try {
      await waitUntilReady(page);
      assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true, 'the browser emulates a coarse pointer');
      await waitForControls(page, everyControl);
      await page.click('#version-check');
      await openDialog(page);
      const heights = [...(await heightsIn(page, '#panel button, #panel select')), ...(await heightsIn(page, '#notice button'))];
      assert.deepEqual(
        heights.filter(([, height]) => height < fingerPx),
        [],
        `heights: ${JSON.stringify(heights)}`,
      );
      assert.equal(heights.length, 7, 'four buttons and two lists in the panel, OK in the box');
      await dismissDialog(page);
    } finally {
      await close();
    }
  });

  test('with a fine pointer the buttons keep the window’s size', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`);
    await waitUntilReady(page);
    assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), false);
    const heights = await heightsIn(page, '#panel button');
    assert.ok(
      heights.every(([, height]) => height < fingerPx),
      JSON.stringify(heights),
    );
    await context.close();
  });
});

describe('small screens', () => {
  test('an empty list shows a placeholder and looks disabled, yet stays as enabled as the engine left it', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/`, { midi: 'absent' });
    await waitUntilReady(page);
    const state = await waitForControls(page, withoutDevice);
    assert.deepEqual([state.input.options, state.output.options], [[], []]);
    assert.deepEqual([state.input.placeholder, state.output.placeholder], [texts.noPort, texts.noPort]);
    assert.deepEqual([state.input.selected, state.output.selected], [-1, -1]);
    const looks = await page.evaluate(() => {
      const look = (element) => {
        const style = getComputedStyle(element);
        return [style.backgroundColor, style.color, style.borderTopStyle];
      };
      const list = document.getElementById('input-list');
      return {
        list: look(list),
        shown: list.options[list.selectedIndex]?.text,
        disabledButton: look(document.getElementById('version-check')),
        enabledButton: look(document.getElementById('exit')),
      };
    });
    assert.equal(looks.shown, texts.noPort, 'the placeholder is what the list shows');
    assert.deepEqual(looks.list, looks.disabledButton, 'the empty list looks like a disabled control');
    assert.notDeepEqual(looks.list, looks.enabledButton);
    await expectNoAccessibilityViolations(page, 'the empty lists');
    await context.close();
  });

  test('a list that gets a port loses its placeholder and its disabled look', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`);
    await waitUntilReady(page);
    await waitForControls(page, everyControl);
    await page.evaluate(() => window.qtr4Demo.setPlugged(false));
    await waitForPanel(page, (state) => state.input.placeholder === texts.noPort && state.output.placeholder === texts.noPort, { what: 'both placeholders' });
    await page.evaluate(() => window.qtr4Demo.setPlugged(true));
    const state = await waitForPanel(page, (shown) => shown.input.options.length === 1 && shown.output.options.length === 1, { what: 'the device back' });
    assert.deepEqual([state.input.placeholder, state.output.placeholder, state.input.selected], [null, null, 0]);
    const background = await page.evaluate(() =>
      ['input-list', 'exit'].map((id) => getComputedStyle(document.getElementById(id)).backgroundColor),
    );
    assert.equal(background[0], background[1], 'the list looks like an enabled button again');
    await context.close();
  });

  test('at 320 px "Exit" stays on the line of "Execute"', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`);
    await waitUntilReady(page);
    await setViewportSize(page, { width: 320, height: 700 });
    const tops = await page.evaluate(() => ['execute', 'exit'].map((id) => document.getElementById(id).getBoundingClientRect().top));
    assert.equal(tops[1], tops[0], `Execute's top ${tops[0]}, Exit's ${tops[1]}`);
    await context.close();
  });
});

describe('the page without emoji fonts', () => {
  // Each kind of box, how the demo gives it.
  const boxes = [
    { kind: 'information', demo: '', open: (page) => page.click('#version-check') },
    {
      kind: 'warning',
      demo: '--normal-mode',
      open: async (page) => {
        await page.click('#execute');
        await pressUpdate(page);
      },
    },
  ];
  for (const { kind, demo, open } of boxes) {
    test(`the ${kind} box's icon is a drawing that screen readers skip, not a character`, async () => {
      const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo${demo ? `=${demo}` : ''}`);
      await waitUntilReady(page);
      await waitForControls(page, everyControl);
      await open(page);
      const box = await openDialog(page);
      assert.equal(box.kind, kind);
      const icon = await page.evaluate(() => {
        const holder = document.getElementById('notice-icon');
        const shown = [...holder.querySelectorAll('svg')].filter((svg) => svg.getClientRects().length > 0);
        const box = shown[0]?.getBoundingClientRect();
        return {
          text: holder.textContent.trim(),
          shown: shown.map((svg) => svg.dataset.kind),
          size: box && [box.width, box.height],
          hidden: holder.closest('[aria-hidden="true"]') !== null,
        };
      });
      assert.deepEqual([icon.text, icon.shown, icon.hidden], ['', [kind], true], JSON.stringify(icon));
      assert.ok(icon.size.every((side) => side >= 16), `the icon is ${icon.size.join(' by ')} px`);
      await dismissDialog(page);
      await context.close();
    });
  }
});

test('the page describes itself to search engines', async () => {
  const { page, context } = await openPage(shared.browser, `${shared.site.origin}/`);
  const description = await page.evaluate(() => document.querySelector('meta[name="description"]')?.content ?? null);
  assert.match(description ?? '', /QTR-4.*firmware|firmware.*QTR-4/);
  await context.close();
});
