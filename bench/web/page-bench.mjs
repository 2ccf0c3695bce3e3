// The web page's figures in headless Chromium: a whole update against the realistic emulated
// device (wall time beside the time the device itself needed), the page's start until its lists
// are shown, what a visitor downloads besides the images, and how long a silent device takes to
// time out.
//   QTR_SITE_DIR=build-web/site BENCH_RUNS=3 node bench/web/page-bench.mjs
// With --smoke (or QTR_BENCH_SHORT=1) each figure is taken once and the update runs against the
// emulated device without its timing model: a check that the benchmark still runs through, for
// CI, whose figures mean nothing.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../tests/web/site-server.mjs';
import { confirmationsOf, launchBrowser, openDialog, openPage, pressUpdate, waitUntilReady } from '../../tests/web/page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const smoke = process.argv.includes('--smoke') || process.env.QTR_BENCH_SHORT === '1';
const runs = smoke ? 1 : Number(process.env.BENCH_RUNS ?? 3);
const deviceModel = smoke ? '' : '--realistic';
const modelName = smoke ? 'instant' : 'realistic';

const site = await serveSite(siteFolder);
const browser = await launchBrowser({ name: 'chromium' });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
if (smoke) console.log('smoke run: each figure once, the update against the instant device; the figures are not measurements');

// Presses "Execute", answers the confirmation with "Update" and waits for the box at the end.
// Resolves to the box and the wall time from the press to the box without the time the
// confirmation stood open, which is the person's.
async function update(page) {
  const pressed = await page.evaluate(() => performance.now());
  await page.click('#execute');
  await pressUpdate(page);
  const box = await openDialog(page, 600000);
  const ended = await page.evaluate(() => performance.now());
  const asked = await confirmationsOf(page);
  if (asked.length !== 1 || asked[0].answer !== 'update') throw new Error(`the confirmation: ${JSON.stringify(asked)}`);
  return { box, pressed, wall: ended - pressed - (asked[0].answeredAt - asked[0].shownAt) };
}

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
    const query = deviceModel ? `?demo=${encodeURIComponent(deviceModel)}` : '?demo';
    const { page, context } = await openPage(browser, `${site.origin}/${query}`);
    await waitUntilReady(page);
    const { box, pressed, wall } = await update(page);
    if (box.text !== 'Firmware update completed!') throw new Error(`the update ended with "${box.text}"`);
    const busy = (await page.evaluate(() => window.qtr4Demo.busyMicroseconds())) / 1000;
    const longest = await page.evaluate(
      (from) => Math.max(0, ...window.qtr4Record.longTasks.filter((task) => task.start >= from).map((task) => task.duration)),
      pressed,
    );
    const ratio = busy > 0 ? ` ratio ${(wall / busy).toFixed(4)},` : '';
    if (busy > 0) ratios.push(wall / busy);
    console.log(
      `${modelName} update ${run + 1}: wall ${wall.toFixed(0)} ms, device-bound minimum ${busy.toFixed(0)} ms,${ratio} ` +
        `longest main-thread task ${longest.toFixed(0)} ms`,
    );
    await context.close();
  }
  if (ratios.length) console.log(`${modelName} update: median wall / device-bound minimum ${median(ratios).toFixed(4)}`);
} finally {
  await browser.close();
  await site.close();
}
