// The web page's figures in headless Chromium: a whole update against the realistic emulated
// device (wall time beside the time the device itself needed), the page's start until its lists
// are shown, what a visitor downloads besides the images, and how long a silent device takes to
// time out.
//   QTR_SITE_DIR=build-web/site BENCH_RUNS=3 node bench/web/page-bench.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../tests/web/site-server.mjs';
import { launchChromium, openDialog, openPage, waitUntilReady } from '../../tests/web/page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const runs = Number(process.env.BENCH_RUNS ?? 3);

const site = await serveSite(siteFolder);
const browser = await launchChromium();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  // The page as a visitor opens it: no demo, nothing cached.
  const starts = [];
  let downloaded = null;
  for (let run = 0; run < runs; ++run) {
    const { page, context } = await openPage(browser, `${site.origin}/`);
    await waitUntilReady(page);
    const figures = await page.evaluate(() => {
      const resources = performance.getEntriesByType('resource').filter((entry) => !/\.BIN$/.test(entry.name));
      const navigation = performance.getEntriesByType('navigation')[0];
      return {
        ready: performance.getEntriesByName('qtr4-ready')[0].startTime,
        bytes: navigation.encodedBodySize + resources.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
        files: [navigation.name, ...resources.map((entry) => entry.name)].map((name) => new URL(name).pathname),
      };
    });
    starts.push(figures.ready);
    downloaded = figures;
    await context.close();
  }
  console.log(`start to lists shown: median ${median(starts).toFixed(0)} ms (${starts.map((ms) => ms.toFixed(0)).join(', ')})`);
  console.log(`downloaded besides the images: ${downloaded.bytes} bytes (${(downloaded.bytes / 1024).toFixed(0)} KiB) in ${downloaded.files.join(' ')}`);

  // A silent device: the identification's one wait of 30000 polls, in wall time.
  {
    const { page, context } = await openPage(browser, `${site.origin}/?demo=${encodeURIComponent('--drop-requests identity=1')}`);
    await waitUntilReady(page);
    const started = await page.evaluate(() => performance.now());
    await page.click('#version-check');
    const box = await openDialog(page, 120000);
    const ended = await page.evaluate(() => performance.now());
    console.log(`silent device: "${box.text}" after ${(ended - started).toFixed(0)} ms`);
    await context.close();
  }

  const ratios = [];
  for (let run = 0; run < runs; ++run) {
    const { page, context } = await openPage(browser, `${site.origin}/?demo=--realistic`);
    await waitUntilReady(page);
    const started = await page.evaluate(() => performance.now());
    await page.click('#execute');
    const box = await openDialog(page, 600000);
    const ended = await page.evaluate(() => performance.now());
    if (box.text !== 'Firmware update completed!') throw new Error(`the update ended with "${box.text}"`);
    const busy = (await page.evaluate(() => window.qtr4Demo.busyMicroseconds())) / 1000;
    const longest = await page.evaluate(
      (from) => Math.max(0, ...window.qtr4Record.longTasks.filter((task) => task.start >= from).map((task) => task.duration)),
      started,
    );
    const wall = ended - started;
    ratios.push(wall / busy);
    console.log(
      `realistic update ${run + 1}: wall ${wall.toFixed(0)} ms, device-bound minimum ${busy.toFixed(0)} ms, ` +
        `ratio ${(wall / busy).toFixed(4)}, longest main-thread task ${longest.toFixed(0)} ms`,
    );
    await context.close();
  }
  console.log(`realistic update: median wall / device-bound minimum ${median(ratios).toFixed(4)}`);
} finally {
  await browser.close();
  await site.close();
}
