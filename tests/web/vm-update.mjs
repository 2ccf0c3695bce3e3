// Inside the USB-MIDI VM (tests/vm/web-midi-update-guest.sh): the page in headless Chromium, its
// Web MIDI on ALSA's sequencer, updates the device behind QTR_PORT in both lists. What the page
// showed is written to QTR_OUT/page.json; exits 0 once the update completed.
import { writeFileSync } from 'node:fs';
import { dismissDialog, launchChromium, openDialog, panelState, waitUntilReady } from './page-driver.mjs';

const url = process.env.QTR_PAGE_URL;
const portName = process.env.QTR_PORT;
const out = process.env.QTR_OUT;
const minute = 60000;
const log = (text) => console.log(`${(performance.now() / 1000).toFixed(1)} s: ${text}`);

const browser = await launchChromium({ protocolTimeout: 30 * minute, timeout: 5 * minute }, [
  '--user-data-dir=/tmp/chromium-profile',
]);
const result = {};
let completed = false;
try {
  log('Chromium started');
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(new URL(url).origin, ['midi', 'midi-sysex']);
  const page = await context.newPage();
  page.setDefaultTimeout(5 * minute);
  await page.goto(url, { timeout: 5 * minute });
  await waitUntilReady(page);
  const before = await panelState(page);
  result.inputs = before.input.options;
  result.outputs = before.output.options;
  result.pageMessage = before.pageMessage;
  log(`ports: in ${JSON.stringify(before.input.options)}, out ${JSON.stringify(before.output.options)}`);

  for (const list of ['#input-list', '#output-list']) {
    const index = await page.$eval(list, (select, name) => [...select.options].findIndex((o) => o.text === name), portName);
    if (index < 0) throw new Error(`"${portName}" is not in ${list}`);
    await page.$eval(list, (select, at) => (select.selectedIndex = at), index);
  }

  const started = performance.now();
  await page.click('#execute');
  log('Execute pressed');
  result.dialog = await openDialog(page, 25 * minute);
  result.updateMs = Math.round(performance.now() - started);
  log(`box after ${result.updateMs} ms: "${result.dialog.title}" "${result.dialog.text}"`);
  const after = await panelState(page);
  Object.assign(result, { step: after.step, bytes: after.bytes, progress: after.progress });
  await dismissDialog(page);
  completed = result.dialog.text === 'Firmware update completed!';
  writeFileSync(`${out}/update-time`, `update_ms=${result.updateMs}\n`);
} catch (error) {
  result.error = String(error.stack || error);
  log(`failed: ${result.error}`);
} finally {
  writeFileSync(`${out}/page.json`, JSON.stringify(result, null, 2));
  await browser.close();
}
process.exit(completed ? 0 : 1);
