// Inside the USB-MIDI VM (tests/vm/web-midi-update-guest.sh): the page in headless Chromium or
// Firefox ESR (QTR_BROWSER), its Web MIDI on ALSA's sequencer, against the gadget "QTR-4" with
// the emulated device behind it. In one page a Version Check, then an update ("Execute", and
// "Update" in the page's confirmation, which the page's record must show asked and answered); the
// cable pulled and plugged in again with the page open (by deauthorising the computer's USB
// device), then a Version Check again. Every step lands in QTR_OUT/page.json with whether it
// passed and whether it is checked (`needed`) or recorded only; exits 0 when every checked step
// passed, and says last which steps were recorded only and what they showed.
//
// Environment: QTR_PAGE_URL, QTR_OUT, QTR_PORT (the port's name in Chromium, "QTR-4 MIDI 1"),
// QTR_EXPECTED_REPORT (the "Version" box for the device as it leaves the factory beside the
// site's images), QTR_BROWSER.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { browserName, launchBrowser } from './browsers.mjs';
import { confirmationsOf, dismissDialog, pressUpdate, enabledControls, openDialog, panelState, recordChanges, waitInPage, waitUntilReady } from './page-driver.mjs';

const url = process.env.QTR_PAGE_URL;
const out = process.env.QTR_OUT;
const portName = process.env.QTR_PORT;
const factoryReport = readFileSync(process.env.QTR_EXPECTED_REPORT, 'utf8');
const browser = browserName();
const firefox = browser === 'firefox';
const second = 1000;
const minute = 60 * second;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const log = (text) => console.log(`${(performance.now() / second).toFixed(1)} s: ${text}`);

// Chromium names the port as the sequencer does; Firefox adds the client's name before it and
// the client and port numbers after it ("QTR-4:QTR-4 MIDI 1 16:0"), which a device plugged in
// again may get anew.
const isDevicePort = (name) => name === portName || (name.startsWith(`QTR-4:${portName} `) && /\d+:\d+$/.test(name));

const result = { browser, steps: [] };
let running = null;

// One step of the run: `needed` steps are checked and fail the test, the others are recorded only,
// not checked (what Firefox is known to do after a pull). A step that throws is recorded as failed
// with its error.
async function step(name, needed, body) {
  const started = performance.now();
  const record = { name, needed, ok: false };
  result.steps.push(record);
  log(`${name}${needed ? '' : ' (recorded only, not checked)'}`);
  try {
    Object.assign(record, await body());
  } catch (error) {
    record.error = String(error.message || error).split('\n')[0];
  }
  record.ms = Math.round(performance.now() - started);
  log(`  ${record.ok ? 'ok' : 'NOT OK'}: ${JSON.stringify({ ...record, name: undefined, needed: undefined })}`);
  return record;
}

// ---- The browser ---------------------------------------------------------------------------

async function startBrowser() {
  const started = performance.now();
  const instance = await launchBrowser({
    options: { protocolTimeout: 30 * minute, timeout: 5 * minute },
    args: firefox ? [] : ['--user-data-dir=/tmp/chromium-profile'],
  });
  result.version ??= await instance.version();
  log(`${result.version} started in ${Math.round(performance.now() - started)} ms`);
  return instance;
}

async function openSite(instance) {
  const context = instance.defaultBrowserContext();
  // Firefox's profile allows Web MIDI (browsers.mjs); headless Chromium refuses SysEx unless
  // the origin has the permission.
  if (!firefox) await context.overridePermissions(new URL(url).origin, ['midi', 'midi-sysex']);
  const page = await context.newPage();
  page.setDefaultTimeout(5 * minute);
  // A reload right after an update must not be held by the page's question about leaving.
  page.on('dialog', (dialog) => dialog.accept().catch(() => {}));
  await recordChanges(page);
  await page.goto(url, { timeout: 5 * minute });
  await waitUntilReady(page);
  return page;
}

async function reload(page) {
  await page.reload({ timeout: 5 * minute });
  await waitUntilReady(page);
}

// ---- The panel -----------------------------------------------------------------------------

function deviceListed(state) {
  return [state.input, state.output].every((list) => list.options.some(isDevicePort));
}

function deviceGone(state) {
  return [state.input, state.output].every((list) => !list.options.some(isDevicePort));
}

// Reads the panel until `matches` holds; the state then, or null after `limit` ms.
async function panelWhen(page, matches, limit) {
  const deadline = performance.now() + limit;
  for (;;) {
    const state = await panelState(page);
    if (matches(state)) return state;
    if (performance.now() > deadline) return null;
    await pause(250);
  }
}

// Picks the device's port in both lists unless the page has already; tells which it had.
async function pickDevice(page) {
  const state = await panelState(page);
  const picked = {};
  for (const [list, id] of [
    [state.input, '#input-list'],
    [state.output, '#output-list'],
  ]) {
    const index = list.options.findIndex(isDevicePort);
    if (index < 0) throw new Error(`no "${portName}" in ${id}: ${JSON.stringify(list.options)}`);
    picked[id] = { name: list.options[index], preselected: list.selected === index };
    if (list.selected !== index) await page.$eval(id, (select, at) => (select.selectedIndex = at), index);
  }
  return picked;
}

// Presses a button once the page has made it usable (it does so in a task of its own after a
// box closes).
async function press(page, id, key, limit = minute) {
  if (!(await panelWhen(page, (state) => state[key].enabled, limit))) {
    const state = await panelState(page);
    throw new Error(`${id} not usable after ${limit} ms; usable: ${JSON.stringify(enabledControls(state))}`);
  }
  await page.click(id);
}

// ---- The device's versions -----------------------------------------------------------------

const words = (text) =>
  text
    .split('\n')
    .map((line) => line.trim().split(/\s+/).join(' '))
    .filter(Boolean);

// The factory's report with the device's column replaced by the images': what the device reports
// once every image is on it.
function updatedReport() {
  return words(factoryReport).map((line) => line.replace(/^(\S+) \S+ -> (\S+)$/, '$1 $2 -> $2'));
}

async function versionCheck(page, expectUpdated) {
  const picked = await pickDevice(page);
  await press(page, '#version-check', 'versionCheck');
  const box = await openDialog(page, 2 * minute);
  await dismissDialog(page);
  const expected = expectUpdated ? updatedReport() : words(factoryReport);
  const ok = box.title === 'Version' && JSON.stringify(words(box.text)) === JSON.stringify(expected);
  return { ok, picked, box: { title: box.title, text: box.text }, ...(ok ? {} : { expected: expected.join('\n') }) };
}

// ---- The update ----------------------------------------------------------------------------

// The page's confirmation before anything is erased, or a box in its place.
async function confirmationOrBox(page, limit) {
  return waitInPage(
    page,
    () => (document.getElementById('notice').open ? 'box' : document.getElementById('confirm').open ? 'confirmation' : false),
    { timeout: limit, what: 'the confirmation or a box', interval: 200 },
  );
}

// "Execute", "Update" in the confirmation, and the box at the end. Passes only when the page's
// record shows the one confirmation of this press shown with a plan and answered "Update", and the
// update completed.
async function update(page) {
  const picked = await pickDevice(page);
  const askedBefore = (await confirmationsOf(page)).length;
  await press(page, '#execute', 'execute');
  const record = { picked, confirmation: null };
  const shown = await confirmationOrBox(page, 5 * minute);
  if (shown === 'confirmation') {
    await pressUpdate(page);
    log('  "Update" pressed');
  }
  const started = performance.now();
  const box = await openDialog(page, 25 * minute);
  record.updateMs = Math.round(performance.now() - started);
  const state = await panelState(page);
  await dismissDialog(page);
  const asked = (await confirmationsOf(page)).slice(askedBefore);
  record.confirmation = asked.length === 1 ? { plan: asked[0].plan, answer: asked[0].answer } : { shown: asked.length };
  const confirmed = asked.length === 1 && /^MAIN: rewritten by every update, \S+ after it$/m.test(asked[0].plan) && asked[0].answer === 'update';
  const [done, total] = state.bytes.split('/').map(Number);
  Object.assign(record, { box: { title: box.title, text: box.text }, step: state.step, bytes: state.bytes, progress: state.progress });
  record.ok =
    confirmed && box.text === 'Firmware update completed!' && state.step === 'Complete!' && state.progress === 1 && total > 0 && done === total;
  if (record.ok) writeFileSync(`${out}/update-time`, `update_ms=${record.updateMs}\n`);
  return record;
}

// ---- The cable -----------------------------------------------------------------------------

// The computer's side of the gadget: the USB device whose product reads "QTR-4". Deauthorising
// it removes only the computer's sound card, as pulling a cable does; unbinding the gadget would
// remove the device side's card too, which ends Chromium.
function usbDevice() {
  const root = '/sys/bus/usb/devices';
  for (const name of readdirSync(root)) {
    try {
      if (readFileSync(`${root}/${name}/product`, 'utf8').trim() === 'QTR-4') return `${root}/${name}`;
    } catch {
      // An interface or a hub without a product string.
    }
  }
  throw new Error('no USB device "QTR-4"');
}

function sequencerHasPort() {
  return readFileSync('/proc/asound/seq/clients', 'utf8').includes(`"${portName}"`);
}

async function until(condition, limit) {
  const deadline = performance.now() + limit;
  while (!condition()) {
    if (performance.now() > deadline) return false;
    await pause(100);
  }
  return true;
}

// Pulls the cable and waits for the page's lists to drop the device: Chromium's follow within
// seconds; Firefox's are known not to, so it waits `firefoxWait` ms and records what they show.
async function pull(page) {
  const device = usbDevice();
  writeFileSync(`${device}/authorized`, '0');
  const pulledAt = performance.now();
  if (!(await until(() => !sequencerHasPort(), 30 * second))) throw new Error('the sequencer port stayed after the pull');
  const gone = await panelWhen(page, deviceGone, firefox ? 15 * second : 30 * second);
  const record = { device, listsFollowedMs: gone ? Math.round(performance.now() - pulledAt) : null };
  if (!gone) record.listed = (await panelState(page)).input.options;
  record.ok = gone !== null;
  return record;
}

async function plugIn(page, device, listsHadDropped) {
  writeFileSync(`${device}/authorized`, '1');
  const pluggedAt = performance.now();
  if (!(await until(sequencerHasPort, 60 * second))) throw new Error('no sequencer port after the re-plug');
  const back = await panelWhen(page, deviceListed, minute);
  const state = back ?? (await panelState(page));
  return {
    ok: back !== null,
    listsHadDropped,
    listsFollowedMs: back ? Math.round(performance.now() - pluggedAt) : null,
    listed: state.input.options,
  };
}

// Pull, re-plug, then a Version Check in the same page. `needed`: whether each step must pass.
async function pullAndPlugIn(page, label, { needed, expectUpdated }) {
  const pulled = await step(`${label}: pull; the lists drop the device`, needed.pull, () => pull(page));
  await step(`${label}: re-plug; the lists show the device`, needed.plugIn, () => plugIn(page, pulled.device ?? usbDevice(), pulled.ok));
  return step(`${label}: Version Check after the re-plug`, needed.versionCheck, () => versionCheck(page, expectUpdated));
}

// ---- The run -------------------------------------------------------------------------------

// In Chromium: Version Check, a pull and re-plug, Version Check and the update in one page (after
// an update the page leaves only "Exit" usable), then a pull and re-plug in a fresh load of the
// page. In Firefox a pull leaves the browser deaf to the device until it restarts (the page says
// so), so the update comes first, then the pull in a fresh load, then a reload and a restart of
// Firefox, each followed by a Version Check that is recorded only.
async function chromiumRun() {
  const page = await openSite(running);
  await step('Version Check', true, () => versionCheck(page, false));
  await pullAndPlugIn(page, 'before the update', { needed: { pull: true, plugIn: true, versionCheck: true }, expectUpdated: false });
  // A failed check leaves only "Exit" in the page; the update's own figures (the flash, the
  // broken frames) are still worth having, from a Version Check and an update in a fresh load.
  if (!(await panelWhen(page, (state) => state.execute.enabled, 10 * second))) {
    log('"Execute" is not usable in this page: a fresh load for the update');
    await reload(page);
    await step('fresh load: Version Check', true, () => versionCheck(page, false));
  }
  await step('Execute in the same page', true, () => update(page));
  await reload(page);
  await pullAndPlugIn(page, 'after the update, page reloaded', {
    needed: { pull: true, plugIn: true, versionCheck: true },
    expectUpdated: true,
  });
}

async function firefoxRun() {
  let page = await openSite(running);
  await step('Version Check', true, () => versionCheck(page, false));
  await step('Execute in the same page', true, () => update(page));
  await reload(page);
  await step('after the update, page reloaded: Version Check', true, () => versionCheck(page, true));
  const recordedOnly = { pull: false, plugIn: false, versionCheck: false };
  await pullAndPlugIn(page, 'after the update, same page', { needed: recordedOnly, expectUpdated: true });
  await reload(page);
  await step('after the re-plug, page reloaded: Version Check', false, () => versionCheck(page, true));
  await running.close();
  running = await startBrowser();
  page = await openSite(running);
  await step('after the re-plug, Firefox restarted: Version Check', false, () => versionCheck(page, true));
}

try {
  running = await startBrowser();
  await (firefox ? firefoxRun() : chromiumRun());
} catch (error) {
  result.error = String(error.stack || error);
  log(`failed: ${result.error}`);
} finally {
  writeFileSync(`${out}/page.json`, JSON.stringify(result, null, 2));
  await running?.close().catch(() => {});
}
const checked = result.steps.filter((record) => record.needed);
const passed = !result.error && checked.every((record) => record.ok);
log(`checked: ${checked.filter((record) => record.ok).length} of ${checked.length} steps passed${result.error ? '; the run ended early' : ''}`);
for (const record of result.steps.filter((each) => !each.needed))
  log(`recorded only, not checked: ${record.name}: ${record.ok ? 'answered as hoped' : record.error ?? (record.box ? `${record.box.title} ${record.box.text}` : 'not as hoped')}`);
process.exit(passed ? 0 : 1);
