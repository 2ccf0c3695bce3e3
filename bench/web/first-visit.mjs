// The page's first visit in headless Chromium, over the browser's own network throttling (the
// DevTools protocol's Network.emulateNetworkConditions): from the navigation's start until the page
// is usable ("Execute" enabled with a QTR-4 listed, which needs the five images in the engine),
// the bytes the browser took from the network by then, and the longest main-thread task on the
// way; from a host that does not compress and from one that gzips. A bare Web MIDI stands in for
// the browser's, with one port pair whose name marks the device, so that nothing of the demo is
// fetched.
//   QTR_SITE_DIR=build-web/site BENCH_RUNS=3 node bench/web/first-visit.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../tests/web/site-server.mjs';
import { launchBrowser, openPage, waitInPage } from '../../tests/web/page-driver.mjs';
import { bareMidiWithDevice } from './midi-stand-in.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const runs = Number(process.env.BENCH_RUNS ?? 3);

// Rates in bits per second as the links are named; the protocol takes bytes per second.
const links = [
  { name: '1.6 Mbit/s, 150 ms', bitsPerSecond: 1.6e6, latencyMs: 150 },
  { name: '10 Mbit/s, 40 ms', bitsPerSecond: 10e6, latencyMs: 40 },
  { name: 'localhost', bitsPerSecond: 0, latencyMs: 0 },
];
const hosts = [
  { name: 'no compression', options: {} },
  { name: 'gzip', options: { gzip: true } },
];

async function throttle(page, link) {
  if (!link.bitsPerSecond) return;
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: link.latencyMs,
    downloadThroughput: link.bitsPerSecond / 8,
    uploadThroughput: link.bitsPerSecond / 8,
  });
}

async function visit(browser, site, link) {
  const { page, context } = await openPage(browser, `${site.origin}/`, {
    midi: 'fake',
    beforeLoad: async (opened) => {
      await throttle(opened, link);
      await opened.evaluateOnNewDocument(bareMidiWithDevice);
    },
  });
  await waitInPage(page, () => window.qtr4Usable !== undefined, { timeout: 120000, what: '"Execute" enabled', interval: 50 });
  const figures = await page.evaluate(() => {
    const usable = window.qtr4Usable;
    const navigation = performance.getEntriesByType('navigation')[0];
    const resources = performance.getEntriesByType('resource').filter((entry) => entry.responseEnd <= usable);
    const tasks = (window.qtr4Record.longTasks ?? []).filter((task) => task.start < usable);
    return {
      usable,
      bytes: [navigation, ...resources].reduce((sum, entry) => sum + entry.transferSize, 0),
      longestTask: Math.max(0, ...tasks.map((task) => task.duration)),
    };
  });
  await context.close();
  return figures;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const browser = await launchBrowser({ name: 'chromium' });
try {
  console.log('| host | link | usable (s), median | runs (s) | bytes fetched | target (s) | longest task (ms) |');
  console.log('|---|---|---|---|---|---|---|');
  for (const host of hosts) {
    const site = await serveSite(siteFolder, host.options);
    for (const link of links) {
      const seen = [];
      for (let run = 0; run < runs; ++run) seen.push(await visit(browser, site, link));
      const bytes = median(seen.map((figures) => figures.bytes));
      // Within 1.15 × the time the bytes take over the link, plus a second.
      const target = link.bitsPerSecond ? ((1.15 * bytes * 8) / link.bitsPerSecond + 1).toFixed(1) : '–';
      const usable = seen.map((figures) => (figures.usable / 1000).toFixed(2));
      console.log(
        `| ${host.name} | ${link.name} | ${(median(seen.map((f) => f.usable)) / 1000).toFixed(2)} | ${usable.join(', ')} | ` +
          `${bytes} | ${target} | ${Math.max(...seen.map((f) => f.longestTask)).toFixed(0)} |`,
      );
    }
    await site.close();
  }
} finally {
  await browser.close();
}
