// What guides a person who has never updated the QTR-4: the steps on the first screen.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite } from './site-server.mjs';
import {
  enabledControls,
  expectNoAccessibilityViolations,
  openPage,
  panelState,
  setViewportSize,
  waitForControls,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, sharedSiteAndBrowser, siteFolder } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');

const shared = sharedSiteAndBrowser();

// A desktop's, a common phone's and the narrowest phone's screen.
const screens = [
  { width: 1280, height: 800 },
  { width: 375, height: 667 },
  { width: 320, height: 568 },
];

describe('the first screen', () => {
  test('before anything can be pressed, numbered steps above the panel: USB, the Version-up mode, the ports, then the two runs as the panel names them', async () => {
    // The last image held back keeps every button disabled while the steps are read.
    const site = await serveSite(siteFolder, { held: ['K905MAIN.BIN'] });
    try {
      const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`);
      const steps = await waitInPage(
        page,
        () => {
          const list = document.getElementById('first-steps');
          if (!list || list.hidden || list.children.length === 0) return null;
          return { tag: list.tagName, items: [...list.children].map((item) => [item.tagName, item.textContent]) };
        },
        { timeout: 20000, what: 'the first steps' },
      );
      const state = await panelState(page);
      assert.deepEqual(enabledControls(state), [], 'nothing can be pressed yet');
      assert.equal(steps.tag, 'OL');
      assert.deepEqual(
        steps.items.map(([tag]) => tag),
        ['LI', 'LI', 'LI', 'LI'],
      );
      const [connect, mode, ports, press] = steps.items.map(([, text]) => text);
      assert.match(connect, /Connect the QTR-4 .*USB/);
      assert.match(mode, /Version-up mode/);
      assert.match(ports, /ports/);
      // The buttons by the names the panel shows, Version Check first.
      assert.deepEqual([state.versionCheck.text, state.execute.text], ['Version Check', 'Execute']);
      const [checkAt, executeAt] = [`"${state.versionCheck.text}"`, `"${state.execute.text}"`].map((name) => press.indexOf(name));
      assert.ok(checkAt >= 0 && executeAt > checkAt, press);
      assert.deepEqual(
        steps.items.map(([, text]) => text),
        texts.firstSteps({ versionCheck: state.versionCheck.text, execute: state.execute.text }),
      );

      site.release();
      await waitUntilReady(page);
      await waitForControls(page, everyControl);
      for (const screen of screens) {
        await setViewportSize(page, screen);
        const layout = await page.evaluate(() => {
          const box = (id) => {
            const { top, bottom } = document.getElementById(id).getBoundingClientRect();
            return { top, bottom };
          };
          return {
            steps: box('first-steps'),
            panel: box('panel'),
            lowestButton: Math.max(...['version-check', 'execute', 'exit'].map((id) => box(id).bottom)),
            height: window.innerHeight,
          };
        });
        const at = `at ${screen.width} by ${screen.height}`;
        assert.ok(layout.steps.top >= 0 && layout.steps.bottom <= layout.panel.top, `${at}: the steps stand above the panel`);
        assert.ok(layout.lowestButton <= layout.height, `${at}: the panel's buttons end at ${layout.lowestButton} px, below the screen`);
      }
      await expectNoAccessibilityViolations(page, 'the first screen with its steps');
      await context.close();
    } finally {
      await site.close();
    }
  });
});
