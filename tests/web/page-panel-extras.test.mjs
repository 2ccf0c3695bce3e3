// Smaller things on the panel and under it: the Version report kept in words after its box,
// "Execute" as the main action, and times in whole minutes.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dismissDialog,
  expectNoAccessibilityViolations,
  openDialog,
  waitForControls,
  waitInPage,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

const { texts } = await import('../../web/site/js/texts.js');

const shared = sharedSiteAndBrowser();

async function demoPage() {
  const opened = await openDemoPage(shared);
  await waitForControls(opened.page, everyControl);
  return opened;
}

describe('smaller things', () => {
  test('the Version report stays under the panel in words once its box has closed', async () => {
    const { page, context } = await demoPage();
    assert.equal(await page.$eval('#version-report', (report) => report.hidden), true, 'no report before a check');
    await page.click('#version-check');
    const box = await openDialog(page);
    assert.equal(box.title, 'Version');
    await dismissDialog(page);
    const kept = await waitInPage(page, () => {
      const report = document.getElementById('version-report');
      return report.checkVisibility() && [...report.querySelectorAll('li')].map((item) => item.textContent);
    }, { what: 'the kept Version report' });
    const shownInBox = box.text.split('\n').map((line) => /^(\w+):\s+(\S+) -> (\S+)$/.exec(line.trim()).slice(1));
    assert.deepEqual(
      kept,
      shownInBox.map(([region, onDevice, inUpdate]) => `${region}: ${onDevice} on the QTR-4, ${inUpdate} in this update.`),
    );
    await expectNoAccessibilityViolations(page, 'the kept Version report');
    await context.close();
  });

  test('"Execute" looks like the main action, with its own words', async () => {
    const { page, context } = await demoPage();
    const looks = await page.evaluate(() =>
      Object.fromEntries(
        ['execute', 'exit', 'version-check', 'rescan'].map((id) => {
          const style = getComputedStyle(document.getElementById(id));
          return [id, { background: style.backgroundColor, weight: Number(style.fontWeight), words: document.getElementById(id).textContent }];
        }),
      ),
    );
    for (const other of ['exit', 'version-check', 'rescan']) {
      assert.notEqual(looks.execute.background, looks[other].background, `Execute's background against ${other}'s`);
      assert.ok(looks.execute.weight > looks[other].weight, `Execute's weight against ${other}'s`);
    }
    assert.equal(looks.execute.words, 'Execute');
    await expectNoAccessibilityViolations(page, 'the panel with a main action');
    await context.close();
  });

  test('a time in whole minutes reads "1 min", not "1 min 0 s"', () => {
    const cases = [
      [3, '5 s'],
      [55, '55 s'],
      [58, '1 min'],
      [60, '1 min'],
      [61, '1 min 5 s'],
      [90, '1 min 30 s'],
      [120, '2 min'],
    ];
    assert.deepEqual(
      cases.map(([seconds]) => texts.writtenSoFar(1.2e6, 3e6, seconds)),
      cases.map(([, about]) => `1.2 of 3.0 MB written, about ${about} left`),
    );
    assert.equal(texts.planSummary(3e6, 60), '3.0 MB to write: about 1 min.');
  });
});
