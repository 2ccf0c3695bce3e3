// The web page's figures in headless Chromium: a whole update against the realistic emulated
// device (wall time beside the time the device itself needed), the page's start until its lists
// are shown, what a visitor downloads besides the images, how long a silent device takes to time
// out, and the longest main-thread task of an update against the instant device, alone and with
// two saves of the log while it writes.
//   QTR_SITE_DIR=build-web/site BENCH_RUNS=3 node bench/web/page-bench.mjs
// With --smoke (or QTR_BENCH_SHORT=1) each figure is taken once and the update runs against the
// emulated device without its timing model: a check that the benchmark still runs through, for
// CI, whose figures mean nothing. With --update-only it takes only the start and the realistic
// update, the figures scripts/bench-load.sh sets beside the desktop's, and prints each update also
// as `page-update-realistic wall_ms=… device_ms=… ratio=…`.
import { rm } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../tests/web/site-server.mjs';
import { downloadFolder, emptyFolder, savedFile } from '../../tests/web/downloads.mjs';
import { confirmationsOf, launchBrowser, openDialog, openPage, pressUpdate, waitInPage, waitUntilReady } from '../../tests/web/page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const smoke = process.argv.includes('--smoke') || process.env.QTR_BENCH_SHORT === '1';
const updateOnly = process.argv.includes('--update-only');
const runs = smoke ? 1 : Number(process.env.BENCH_RUNS ?? 3);
const deviceModel = smoke ? '' : '--realistic';
const modelName = smoke ? 'instant' : 'realistic';

const { texts } = await import('../../web/site/js/texts.js');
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
      const resources = performance.getEntriesByType('resource').filter((entry) => !/\.BIN\.gz\b/.test(entry.name));
      const navigation = performance.getEntriesByType('navigation')[0];
      return {
        ready: performance.getEntriesByName('qtr4-lists')[0].startTime,
        bytes: navigation.encodedBodySize + resources.reduce((sum, entry) => sum + entry.encodedBodySize, 0),
        files: [navigation.name, ...resources.map((entry) => entry.name)].map((name) => new URL(name).pathname),
      };
    });
    starts.push(figures.ready);
    if (updateOnly) console.log(`page-start ready_ms=${figures.ready.toFixed(0)}`);
    downloaded = figures;
    await context.close();
  }
  console.log(`start to lists shown: median ${median(starts).toFixed(0)} ms (${starts.map((ms) => ms.toFixed(0)).join(', ')})`);
  console.log(`downloaded besides the images: ${downloaded.bytes} bytes (${(downloaded.bytes / 1024).toFixed(0)} KiB) in ${downloaded.files.join(' ')}`);

  // A silent device: the identification's one wait of 30000 polls, in wall time.
  if (!updateOnly) {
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
    if (updateOnly && busy > 0) console.log(`page-update-realistic wall_ms=${wall.toFixed(0)} device_ms=${busy.toFixed(0)} ratio=${(wall / busy).toFixed(4)}`);
    console.log(
      `${modelName} update ${run + 1}: wall ${wall.toFixed(0)} ms, device-bound minimum ${busy.toFixed(0)} ms,${ratio} ` +
        `longest main-thread task ${longest.toFixed(0)} ms`,
    );
    await context.close();
  }
  if (ratios.length) console.log(`${modelName} update: median wall / device-bound minimum ${median(ratios).toFixed(4)}`);

  // The main thread from the press on "Execute" to the last box, against the instant device (the
  // page's own demo), and with two saves of the log while it writes (each packet then takes 4 ms
  // in the flash, so that the saves fall inside the run). The browser calls a task over 50 ms long.
  const saveDuringTheRun = async (page, folder) => {
    await waitInPage(page, () => /Writing/.test(document.getElementById('step').textContent), { timeout: 60000, what: 'a "Writing" step' });
    for (let save = 0; save < 2; ++save) {
      await emptyFolder(folder);
      await page.click('#save-log');
      await savedFile(folder, texts.logFileName, 60000);
    }
  };
  const instantRuns = updateOnly
    ? []
    : [
        { name: 'instant update', options: '', during: null },
        { name: 'instant update with two log saves', options: '--program-ms-per-packet 4', during: saveDuringTheRun },
      ];
  for (const { name, options, during } of instantRuns) {
    const longest = [];
    for (let run = 0; run < runs; ++run) {
      const folder = downloadFolder();
      const query = options ? `?demo=${encodeURIComponent(options)}` : '?demo';
      const { page, context } = await openPage(browser, `${site.origin}/${query}`, { downloads: folder });
      await waitUntilReady(page);
      const pressed = await page.evaluate(() => performance.now());
      await page.click('#execute');
      await pressUpdate(page);
      if (during) await during(page, folder);
      const box = await openDialog(page, 600000);
      if (box.text !== 'Firmware update completed!') throw new Error(`the update ended with "${box.text}"`);
      longest.push(
        await page.evaluate(
          (from) => Math.max(0, ...window.qtr4Record.longTasks.filter((task) => task.start >= from).map((task) => task.duration)),
          pressed,
        ),
      );
      await context.close();
      await rm(folder, { recursive: true, force: true });
    }
    // The browser reports only long tasks: 0 stands for none.
    const shown = (ms) => (ms > 0 ? `${ms.toFixed(0)} ms` : 'none over 50 ms');
    console.log(`${name}: longest main-thread task, median ${shown(median(longest))} (${longest.map(shown).join(', ')})`);
  }
} finally {
  await browser.close();
  await site.close();
}
