// What the page shows a person before and around the runs: the panel while the images arrive, the
// window's bar, and messages that stay.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite } from './site-server.mjs';
import { browserName, enabledControls, launchBrowser, openPage, panelState, waitForPanel, waitInPage, waitUntilReady } from './page-driver.mjs';
import { siteFolder } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');

let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function withSite(options, use) {
  const site = await serveSite(siteFolder, options);
  try {
    await use(site);
  } finally {
    await site.close();
  }
}

function loadingText(page) {
  return page.$eval('#loading', (element) => (element.hidden ? null : element.textContent));
}

describe('the first screen', () => {
  test('shows the captions and buttons at once, and how much of the images has arrived until they can be used', async () => {
    await withSite({ held: ['K905MAIN.BIN.gz'] }, async (site) => {
      const { page, context } = await openPage(browser, `${site.origin}/?demo`);
      // Read once, where it counts some bytes in: the line may name the browser's question about
      // MIDI devices a moment later, while the permission's state settles.
      const counting = await waitInPage(
        page,
        () => {
          const text = document.getElementById('loading').textContent;
          const counted = /^Loading the firmware images: (\d+\.\d) of \d+\.\d MB…$/.exec(text);
          return counted && Number(counted[1]) > 0 && text;
        },
        { timeout: 20000, what: 'the loading line counting the images that have arrived' },
      );
      const state = await panelState(page);
      assert.deepEqual(
        [state.inputCaption, state.outputCaption, state.rescan.text, state.versionCheck.text, state.execute.text, state.exit.text],
        ['Input Device:', 'Output Device:', 'Rescan Device', 'Version Check', 'Execute', 'Exit'],
      );
      assert.deepEqual(
        ['versionCheck', 'execute'].filter((name) => state[name].enabled),
        [],
        'no run can start before the images are in',
      );
      const [arrived, total] = counting.match(/[\d.]+/g).map(Number);
      assert.ok(arrived > 0 && arrived < total, `${arrived} of ${total} MB`);

      site.release();
      await waitUntilReady(page);
      assert.equal(await loadingText(page), null);
      await context.close();
    });
  });

  test('the bar has the window’s track, fill and centred percentage', async () => {
    await withSite({}, async (site) => {
      const { page, context } = await openPage(browser, `${site.origin}/?demo`);
      await waitUntilReady(page);
      const bar = await page.evaluate(() => {
        const style = (id) => getComputedStyle(document.getElementById(id));
        const box = document.getElementById('progress').getBoundingClientRect();
        return {
          track: style('progress').backgroundColor,
          fill: style('progress-fill').backgroundColor,
          align: style('progress-text').textAlign,
          text: document.getElementById('progress-text').textContent,
          value: document.getElementById('progress').getAttribute('aria-valuenow'),
          height: box.height,
          width: box.width,
        };
      });
      assert.deepEqual([bar.track, bar.fill, bar.align, bar.text, bar.value], ['rgb(192, 192, 192)', 'rgb(0, 0, 255)', 'center', '0%', '0']);
      assert.equal(bar.height, 24);
      assert.ok(bar.width > 10 * bar.height, `${bar.width} by ${bar.height}`);
      await context.close();
    });
  });
});

describe('messages', () => {
  test('the note beside the panel: the sequencer’s setting on Linux, a restart after a disconnection in Firefox', async () => {
    await withSite({}, async (site) => {
      const { page, context } = await openPage(browser, `${site.origin}/?demo`);
      await waitUntilReady(page);
      const note = await page.$eval('#platform-note', (element) => (element.hidden ? '' : element.textContent));
      const agent = await page.evaluate(() => navigator.userAgent);
      if (/Linux/.test(agent)) {
        assert.match(note, /output_buffer_size=65536/);
        assert.match(note, /4700-byte messages/);
        assert.match(note, /"Transfer error occurred\."/);
      }
      if (browserName() === 'firefox') assert.match(note, /quit Firefox completely and start it again/);
      else assert.doesNotMatch(note, /Firefox completely/);
      await context.close();
    });
  });

  // A browser older than the page needs, as its user agent names it, or one without the modal <dialog>.
  const tooOld = [
    { name: 'Firefox 107', prepare: () => Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => 'Mozilla/5.0 (X11; Linux x86_64; rv:107.0) Gecko/20100101 Firefox/107.0' }) },
    { name: 'Chrome 96', prepare: () => Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/96.0.4664.45 Safari/537.36' }) },
    { name: 'a browser without a modal <dialog>', prepare: () => delete HTMLDialogElement.prototype.showModal },
  ];
  for (const { name, prepare } of tooOld) {
    test(`${name}: one line names the versions the page needs, and nothing starts`, async () => {
      await withSite({}, async (site) => {
        const { page, context } = await openPage(browser, `${site.origin}/?demo`, { beforeLoad: (opened) => opened.evaluateOnNewDocument(prepare) });
        const state = await waitForPanel(page, (shown) => shown.pageMessage !== null, { what: 'a message beside the panel' });
        assert.equal(state.pageMessage, texts.tooOld);
        assert.match(texts.tooOld, /needs Chrome or Edge \d+, or Firefox \d+, or a later version\.$/);
        assert.equal(await loadingText(page), null);
        assert.deepEqual(enabledControls(state), []);
        assert.equal(await page.evaluate(() => document.body.dataset.ready), undefined);
        await context.close();
      });
    });
  }

  test('a demo option the emulator does not know stays in view beside what the browser says later', async () => {
    await withSite({}, async (site) => {
      const { page, context } = await openPage(browser, `${site.origin}/?demo=--no-such-option`, { midi: 'absent' });
      await waitUntilReady(page);
      const paragraphs = await page.$$eval('#page-message p', (all) => all.map((p) => p.textContent));
      assert.equal(paragraphs.length, 2, paragraphs.join('\n'));
      assert.match(paragraphs[0], /^\?demo: /);
      assert.match(paragraphs[1], /has no Web MIDI/);
      await context.close();
    });
  });
});
