// The loading line as the page starts: the browser's question about MIDI devices named while it
// stands unanswered, and the images' count right whether or not the host compresses them. A
// headless browser shows no permission prompt: the fake Web MIDI holds its answer instead, as a
// person who has not yet answered does, and the browser's own Permissions API says what it would do
// (both browsers say 'prompt' for MIDI with SysEx before anything was granted).
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { installFakeMidi } from './fake-midi.mjs';
import {
  compressed,
  dismissDialog,
  expectNoAccessibilityViolations,
  imageFiles,
  openDialog,
  openPage,
  waitForControls,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { serveSite } from './site-server.mjs';
import { everyControl, sharedSiteAndBrowser, siteFolder } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');

const shared = sharedSiteAndBrowser();

async function withSite(options, use) {
  const site = await serveSite(siteFolder, options);
  try {
    await use(site);
  } finally {
    await site.close();
  }
}

// Records every text the loading line shows from the page's start, with its moment.
async function recordLoadingLine(page) {
  await page.evaluateOnNewDocument(() => {
    window.qtr4Loading = [];
    document.addEventListener('DOMContentLoaded', () => {
      const line = document.getElementById('loading');
      const note = () => window.qtr4Loading.push({ text: line.hidden ? null : line.textContent, at: performance.now() });
      note();
      new MutationObserver(note).observe(line, { attributes: true, childList: true, characterData: true, subtree: true });
    });
  });
}

const loadingLine = (page) => page.$eval('#loading', (line) => (line.hidden ? null : line.textContent));
const recorded = (page) => page.evaluate(() => window.qtr4Loading);

// What the loading line showed once the page was ready: nothing may come back on it, not even when
// the browser's answer about the MIDI permission arrives late. The page's own query was made
// before the page was ready; one made now is answered after it.
async function shownAfterReady(page) {
  return page.evaluate(async () => {
    await navigator.permissions.query({ name: 'midi', sysex: true }).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 0));
    const ready = performance.getEntriesByName('qtr4-ready')[0].startTime;
    return window.qtr4Loading.filter((entry) => entry.at >= ready && entry.text !== null).map((entry) => entry.text);
  });
}
const counting = /^Loading the firmware images: (\d+\.\d) of (\d+\.\d) MB…$/;

// Where the browser says it would not ask, or cannot say, the Permissions API's answer for MIDI
// is replaced before the page's script runs; elsewhere it is the browser's own.
const permissionAnswers = {
  'cannot say': () => {
    const query = Permissions.prototype.query;
    Permissions.prototype.query = function (descriptor) {
      if (descriptor?.name === 'midi') return Promise.reject(new TypeError('"midi" is not a permission this browser knows'));
      return query.call(this, descriptor);
    };
  },
  'would not ask': () => {
    const query = Permissions.prototype.query;
    Permissions.prototype.query = function (descriptor) {
      if (descriptor?.name === 'midi') return Promise.resolve({ state: 'granted', onchange: null });
      return query.call(this, descriptor);
    };
  },
};

describe('the browser’s question about MIDI devices', () => {
  const cases = [
    { browserSays: 'it would ask (its own answer)', replaced: null, whileImagesArrive: true, onceImagesAreIn: true },
    { browserSays: 'nothing (cannot say)', replaced: 'cannot say', whileImagesArrive: false, onceImagesAreIn: true },
    { browserSays: 'it would not ask, and settles late', replaced: 'would not ask', whileImagesArrive: false, onceImagesAreIn: false },
  ];
  for (const { browserSays, replaced, whileImagesArrive, onceImagesAreIn } of cases) {
    const when = [whileImagesArrive && 'while the images arrive', onceImagesAreIn && 'once they are in'].filter(Boolean);
    test(`the browser says ${browserSays}: the question is named ${when.join(' and ') || 'never'}`, async () => {
      await withSite({ held: ['K905MAIN.BIN.gz'] }, async (site) => {
        const { page, context } = await openPage(shared.browser, `${site.origin}/`, {
          midi: 'fake',
          beforeLoad: async (opened) => {
            await installFakeMidi(opened, { holdAnswer: true });
            if (replaced) await opened.evaluateOnNewDocument(permissionAnswers[replaced]);
            await recordLoadingLine(opened);
          },
        });
        await waitInPage(page, () => window.qtr4Fake.asked, { timeout: 20000, what: 'the request for MIDI access' });
        if (whileImagesArrive) {
          await waitInPage(page, (question) => document.getElementById('loading').textContent === question, {
            timeout: 20000,
            what: 'the question named while the images arrive',
          }, texts.answerMidiQuestion);
          await expectNoAccessibilityViolations(page, 'the loading line naming the question');
        } else {
          await waitInPage(page, (pattern) => new RegExp(pattern).test(document.getElementById('loading').textContent), {
            timeout: 20000,
            what: 'the images counted',
          }, counting.source);
        }
        const releasedAt = await page.evaluate(() => performance.now());
        site.release();
        if (onceImagesAreIn) {
          await waitInPage(page, () => performance.getEntriesByType('resource').filter((entry) => /MAIN\.BIN\.gz\b/.test(entry.name)).length === 1, {
            timeout: 20000,
            what: 'the last image in',
          });
          await waitInPage(page, (question) => document.getElementById('loading').textContent === question, {
            timeout: 20000,
            what: 'the question named once the images are in',
          }, texts.answerMidiQuestion);
        } else {
          await waitInPage(page, (pattern) => {
            const counted = new RegExp(pattern).exec(document.getElementById('loading').textContent);
            return counted && counted[1] === counted[2];
          }, { timeout: 20000, what: 'every image counted in' }, counting.source);
        }
        const asked = (await recorded(page)).filter((entry) => entry.text === texts.answerMidiQuestion);
        if (!whileImagesArrive) assert.deepEqual(asked.filter((entry) => entry.at < releasedAt), [], 'no question named while the images arrive');
        if (!onceImagesAreIn) assert.deepEqual(asked, [], 'no question named at all');

        await page.evaluate(() => window.qtr4Fake.answer());
        await waitUntilReady(page);
        assert.deepEqual(await shownAfterReady(page), []);
        assert.equal(await loadingLine(page), null);
        await context.close();
      });
    });
  }
});

// The images' own sizes, as the source tree has them (the site holds them gzipped).
const imagesFolder = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../resources');
const siteImageBytes = async () => {
  const names = (await readdir(imagesFolder)).filter((name) => name.endsWith('.BIN'));
  const sizes = await Promise.all(names.map(async (name) => (await stat(path.join(imagesFolder, name))).size));
  return sizes.reduce((a, b) => a + b, 0);
};

describe('the images’ count', () => {
  for (const gzip of [false, true]) {
    test(`${gzip ? 'behind a host that compresses' : 'from a host that does not compress'}: of the images’ whole size from the first count on`, async () => {
      const total = ((await siteImageBytes()) / 1e6).toFixed(1);
      await withSite({ held: ['K905MAIN.BIN.gz'], gzip }, async (site) => {
        const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`, { beforeLoad: recordLoadingLine });
        await waitInPage(page, (pattern) => new RegExp(pattern).test(document.getElementById('loading').textContent), {
          timeout: 20000,
          what: 'the images counted',
        }, counting.source);
        site.release();
        await waitUntilReady(page);
        assert.deepEqual(await shownAfterReady(page), []);
        const counts = (await recorded(page)).map((entry) => counting.exec(entry.text ?? '')).filter(Boolean);
        assert.ok(counts.length > 1, `counts seen: ${counts.length}`);
        for (const [line, arrived, of] of counts) {
          assert.equal(of, total, line);
          assert.ok(Number(arrived) <= Number(of), line);
        }
        // The host did compress again (or not): what crossed the network beside what the browser
        // unpacked of it, the site's gzipped file.
        const boot = await page.evaluate(() => {
          const entry = performance.getEntriesByType('resource').find((each) => /BOOT\.BIN\.gz\b/.test(each.name));
          return { encoded: entry.encodedBodySize, decoded: entry.decodedBodySize };
        });
        assert.ok(gzip ? boot.encoded !== boot.decoded : boot.encoded === boot.decoded, JSON.stringify(boot));
        await context.close();
      });
    });
  }
});

describe('the images from the first moment', () => {
  for (const gzip of [false, true]) {
    test(`${gzip ? 'behind a host that compresses' : 'from a host that does not compress'}: all five asked for and counted in while the engine itself is still arriving`, async () => {
      const total = ((await siteImageBytes()) / 1e6).toFixed(1);
      await withSite({ held: ['qtr4-engine.wasm'], gzip }, async (site) => {
        const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`, { beforeLoad: recordLoadingLine });
        // Every image in, each counted by its own bytes, with the engine's half still held. Read
        // where it matched: once the images are in, the line may name the browser's question.
        const [arrived, of] = await waitInPage(page, (pattern) => {
          const counted = new RegExp(pattern).exec(document.getElementById('loading').textContent);
          return counted && counted[1] === counted[2] && [counted[1], counted[2]];
        }, { timeout: 20000, what: 'every image counted in' }, counting.source);
        assert.deepEqual([arrived, of], [total, total]);
        assert.deepEqual(
          imageFiles.map(compressed).filter((file) => !site.requests.includes(file)),
          [],
          `asked for: ${site.requests.join(' ')}`,
        );
        const engineLoaded = await page.evaluate(() => document.getElementById('input-list').options.length > 0);
        assert.equal(engineLoaded, false, 'the lists wait for the engine');
        site.release();
        await waitUntilReady(page);
        await waitForControls(page, everyControl);
        await context.close();
      });
    });
  }
});

describe('the images in a tab in the background', () => {
  // A browser's timers wait a second or more in a hidden tab; the images' pieces each take a task,
  // so the page must not wait for a timer between them. `scheduler.yield` is taken away, as the
  // browsers that lack it have it.
  test('a page loading behind another tab becomes ready as one in front does', async () => {
    const held = compressed(imageFiles[0]);
    await withSite({ held: [held] }, async (site) => {
      const withoutYield = (page) =>
        page.evaluateOnNewDocument(() => {
          if (globalThis.Scheduler) delete Scheduler.prototype.yield;
        });
      const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`, { beforeLoad: withoutYield });
      await waitInPage(page, () => document.getElementById('input-list').options.length > 0, { what: 'the lists' });
      const front = await context.newPage();
      await front.bringToFront();
      await waitInPage(page, () => document.visibilityState === 'hidden', { what: 'the page in the background' });
      site.release();
      await waitInPage(page, () => document.body.dataset.ready === 'true', { timeout: 20000, what: 'the page ready behind the other tab' });
      await context.close();
    });
  });
});

describe('the images whatever the host does', () => {
  const hosts = [
    { host: 'a host that does not compress', options: {} },
    { host: 'a host that gzips every file again', options: { gzip: true } },
    { host: 'a host that labels the gzipped images gzip-encoded, so that the browser unpacks them', options: { gzLabelled: true } },
  ];
  for (const { host, options } of hosts) {
    test(`${host}: every image reaches the engine whole`, async () => {
      await withSite(options, async (site) => {
        const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`);
        await waitUntilReady(page);
        assert.equal(await page.$('#notice[open]'), null, 'no box about an image');
        await waitForControls(page, everyControl);
        await page.click('#version-check');
        const report = await openDialog(page);
        // Each region beside its image's version: no image was left out.
        const lines = report.text.split('\n').filter((line) => line.includes('->'));
        assert.equal(lines.length, imageFiles.length, report.text);
        assert.deepEqual(lines.filter((line) => /-> -\.--\s*$/.test(line)), [], report.text);
        await dismissDialog(page);
        await context.close();
      });
    });
  }
});
