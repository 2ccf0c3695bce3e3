// "Save the log" against the demo's emulated QTR-4: the file a person saves holds the session's
// transcript as qtr4-cli --log writes it (the requests by kind, address and length, the replies,
// each line with its seconds), names the browser and nothing else of the computer, and saving
// neither stops nor slows a run. Each file is taken from the browser's real download (downloads.mjs).
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { downloadFolder, emptyFolder, removeFolder, savedFile } from './downloads.mjs';
import { installFakeMidi } from './fake-midi.mjs';
import {
  confirmationsOf,
  demoFlashCheck,
  dismissDialog,
  expectNoAccessibilityViolations,
  imageFiles,
  openDialog,
  openPage,
  pressUpdate,
  setViewportSize,
  waitForControls,
  waitForFocus,
  waitForPanel,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

const { texts } = await import('../../web/site/js/texts.js');
const emulated = 'QTR-4 (emulated)';

const downloads = downloadFolder();
const shared = sharedSiteAndBrowser({ downloads });
after(() => removeFolder(downloads));

async function demoPage(options = '') {
  const opened = await openDemoPage(shared, options, { downloads });
  const dialogs = [];
  // A leave-the-page question or any other the browser asks would be a save that disturbed the run.
  opened.page.on('dialog', (dialog) => {
    dialogs.push(`${dialog.type()}: ${dialog.message()}`);
    dialog.dismiss().catch(() => {});
  });
  await waitForControls(opened.page, everyControl);
  return { ...opened, dialogs };
}

// "Save the log" as a person sees it: null while it is not shown.
async function saveButton(page) {
  return page.evaluate(() => {
    const row = document.getElementById('log-row');
    const button = document.getElementById('save-log');
    if (!row || !button) throw new Error('the page has no "Save the log" (#log-row, #save-log)');
    if (row.hidden || button.getClientRects().length === 0) return null;
    return { text: button.textContent, enabled: !button.disabled };
  });
}

// Presses "Save the log" (a click, or Enter where it has the focus) and resolves to the saved file.
async function saveTheLog(page, press = (shown) => shown.click('#save-log')) {
  await emptyFolder(downloads);
  await press(page);
  return savedFile(downloads, texts.logFileName);
}

// The log's lines as { seconds, label, text }: the seconds in a column ten wide, then a label of up
// to eight letters in a column of its own (or "time-out" and what follows it). A notice's text
// keeps its own line breaks, as qtr4-cli writes it: the Version report's lines follow its notice
// without seconds, and belong to it.
function linesOf(log) {
  assert.ok(log.endsWith('\n'), 'the log ends with a whole line');
  const lines = [];
  for (const line of log.slice(0, -1).split('\n')) {
    const match = /^( {0,9}\d+\.\d{3}) (\S+) *(.*)$/.exec(line);
    if (!match && lines.at(-1)?.label === 'notice') {
      lines.at(-1).text += `\n${line}`;
      continue;
    }
    assert.ok(match && line[10] === ' ', `a line with its seconds and a label: ${JSON.stringify(line)}`);
    lines.push({ seconds: Number(match[1]), label: match[2], text: match[3], line });
  }
  return lines;
}

// The plan the confirmation showed: per region, the version read on the device (null: not read,
// as MAIN, which every update rewrites) and the bytes to write (its image's size, as the site
// serves it; 0: unchanged). `imageSizes` maps each image's file name to its size.
function regionsOfPlan(plan, imageSizes) {
  const regions = new Map();
  for (const line of plan.split('\n')) {
    const match = /^(\S+): (?:(\S+) now, \S+ after the update|rewritten by every update, \S+ after it|(\S+), already up to date)$/.exec(line);
    if (!match) continue;
    const [, label, before, current] = match;
    const [, size] = Object.entries(imageSizes).find(([file]) => file.includes(label)) ?? [];
    regions.set(label, { device: before ?? current ?? null, bytes: current ? 0 : size });
  }
  assert.ok(regions.size > 0, `a plan with regions:\n${plan}`);
  return regions;
}

// The size of each image the site serves, by its file name.
// The images' own sizes, as the source tree holds them (the site holds them gzipped).
async function imageSizes() {
  const folder = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../resources');
  const sizes = await Promise.all(imageFiles.map(async (file) => (await stat(path.join(folder, file))).size));
  return Object.fromEntries(imageFiles.map((file, at) => [file, sizes[at]]));
}

const addressed = /^address=0x([0-9A-F]{6,}) (size|length)=(\d+)$/;

function addressOf(line) {
  const [, address, , size] = addressed.exec(line.text.replace(/^\S+ /, '')) ?? [];
  assert.ok(address, `an address and a size: ${line.line}`);
  return { address: Number.parseInt(address, 16), size: Number(size) };
}

// Every request is followed by its reply or a time-out before anything else is sent.
function expectEveryRequestAnswered(lines) {
  lines.forEach((line, index) => {
    if (line.label !== 'request' && line.label !== 'retry') return;
    const next = lines.slice(index + 1).find((later) => later.label !== 'step');
    assert.ok(next && ['reply', 'time-out'].includes(next.label), `an answer after ${line.line}; then ${next?.line}`);
  });
}

// The identity first, then the version reads, each with the four bytes of its tag, which spell the
// versions the plan shows for the device.
function expectIdentityAndVersionReads(lines, regions) {
  const requests = lines.filter((line) => line.label === 'request');
  assert.equal(requests[0].text, 'identity');
  assert.equal(lines[lines.indexOf(requests[0]) + 1].text, 'status=0');
  const reads = lines.filter((line) => line.label === 'request' && line.text.startsWith('direct-read '));
  const versions = reads.map((read) => {
    assert.equal(addressOf(read).size, 4, read.line);
    const reply = lines[lines.indexOf(read) + 1];
    const [, data] = /^status=0 data=((?:[0-9A-F]{2} ?){4})$/.exec(reply.text) ?? [];
    assert.ok(data, `the tag's bytes after ${read.line}: ${reply.line}`);
    return String.fromCharCode(...data.trim().split(' ').map((pair) => Number.parseInt(pair, 16)));
  });
  const read = [...regions.values()].map((region) => region.device).filter((device) => device !== null);
  assert.deepEqual(versions.sort(), read.sort(), 'the tags read are the device versions the plan shows');
}

// Each step's requests: an erase step's erases, a write step's code packets, which run on from the
// start of the region's erase without a gap, all of one length but the last, and add up to the
// bytes the plan writes there.
function expectStepsAsPlanned(lines, regions) {
  const steps = lines.filter((line) => line.label === 'step');
  assert.ok(steps.length > 0, 'the update has steps');
  const erased = new Map();
  steps.forEach((step, index) => {
    const [, kind, region] = /^\d+\/\d+ (Erasing|Writing)\.\.\. (\S+)$/.exec(step.text) ?? [];
    assert.ok(kind, step.line);
    const until = index + 1 < steps.length ? lines.indexOf(steps[index + 1]) : lines.findIndex((line) => line.text === 'end-update');
    const requests = lines.slice(lines.indexOf(step) + 1, until).filter((line) => line.label === 'request');
    assert.ok(requests.length > 0, `requests after ${step.line}`);
    if (kind === 'Erasing') {
      assert.ok(requests.every((request) => request.text.startsWith('erase ')), step.line);
      erased.set(region, requests.map(addressOf));
      return;
    }
    assert.ok(requests.every((request) => request.text.startsWith('code-packet ')), step.line);
    const packets = requests.map(addressOf);
    const whole = erased.get(region)?.reduce((largest, erase) => (erase.size > largest.size ? erase : largest));
    assert.ok(whole, `${region} was erased before it was written`);
    assert.equal(packets[0].address, whole.address, `${region}'s first packet at the start of its erase`);
    packets.slice(1).forEach((packet, at) => assert.equal(packet.address, packets[at].address + packets[at].size, `${region}: no gap`));
    assert.ok(packets.slice(0, -1).every((packet) => packet.size === packets[0].size), `${region}: packets of one length`);
    const written = packets.reduce((sum, packet) => sum + packet.size, 0);
    assert.equal(written, regions.get(region)?.bytes, `${region}: the bytes the plan writes`);
    assert.ok(whole.address + whole.size >= packets.at(-1).address + packets.at(-1).size, `${region} written inside its erase`);
  });
  const writes = steps.filter((step) => step.text.includes('Writing')).map((step) => step.text.split(' ').at(-1));
  assert.deepEqual(writes.sort(), [...regions].filter(([, region]) => region.bytes > 0).map(([name]) => name).sort());
}

// The words of the user agent that name the system, the engine or the browser's build: none is
// in the log, only the browser's name as the log's head gives it.
function expectNothingOfTheUserAgent(log, agent, browserLine) {
  assert.ok(!log.includes(agent), 'the user agent string is not in the log');
  const words = agent.match(/[A-Za-z][\w.:-]{2,}/g).filter((word) => !browserLine.includes(word));
  assert.ok(words.length > 2, `words of the user agent: ${JSON.stringify(words)}`);
  assert.deepEqual(words.filter((word) => log.includes(word)), [], 'no word of the user agent in the log');
}

async function updateThroughTheConfirmation(page) {
  await page.click('#execute');
  await pressUpdate(page);
  return (await confirmationsOf(page))[0].plan;
}

describe('Save the log', () => {
  test('after an update the saved file holds every request and reply with its seconds, the updater and the browser, and nothing more of the computer', async () => {
    const { page, context, dialogs } = await demoPage();
    assert.equal(await saveButton(page), null, 'no "Save the log" before anything was sent');
    const began = Date.now();
    const plan = await updateThroughTheConfirmation(page);
    assert.deepEqual(await saveButton(page), { text: texts.saveLog, enabled: true });
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    await dismissDialog(page);
    await waitForControls(page, ['exit']);

    const log = await saveTheLog(page);
    const lines = linesOf(log);
    const [start, named, run, ports] = lines;
    const title = await page.title();
    const [, at] = new RegExp(`^${title} \\d+(?:\\.\\d+)+ \\(web page\\) at (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)$`).exec(start.text) ?? [];
    assert.ok(start.label === 'start' && at, start.line);
    assert.ok(Math.abs(Date.parse(at) - began) < 5 * 60000, `the session began at ${at}, in UTC`);
    const version = (await shared.browser.version()).match(/\/(\d+)/)[1];
    assert.match(named.line, new RegExp(`^ +\\d+\\.\\d{3} browser (Chrome|Chromium|Firefox) ${version}$`));
    assert.deepEqual([run.label, run.text], ['run', 'Execute']);
    assert.deepEqual([ports.label, ports.text], ['ports', `in="${emulated}" out="${emulated}"`]);

    const regions = regionsOfPlan(plan, await imageSizes());
    expectEveryRequestAnswered(lines);
    expectIdentityAndVersionReads(lines, regions);
    const begin = lines.findIndex((line) => line.text === 'begin-update');
    assert.ok(begin > 0 && begin < lines.findIndex((line) => line.label === 'step'), 'the update begins before its first step');
    assert.equal(lines[begin + 1].text, 'status=0');
    expectStepsAsPlanned(lines, regions);
    const end = lines.findIndex((line) => line.text === 'end-update');
    assert.equal(lines[end + 1].text, 'status=0');
    assert.deepEqual(
      lines.slice(end + 2).map((line) => line.line.slice(11)),
      ['notice  : Firmware update completed!', 'end     completed'],
    );
    assert.deepEqual(lines.filter((line) => ['retry', 'time-out'].includes(line.label)), [], 'nothing lost with the demo device');
    assert.ok(lines.every((line, index) => index === 0 || line.seconds >= lines[index - 1].seconds), 'the seconds only grow');
    assert.ok(lines.at(-1).seconds * 1000 < Date.now() - began + 60000, 'the seconds are the session’s');
    expectNothingOfTheUserAgent(log, await page.evaluate(() => navigator.userAgent), named.line);

    // Exit adds nothing and takes nothing away: the log can still be saved.
    await page.click('#exit');
    await waitForControls(page, []);
    assert.equal(await saveTheLog(page), log);
    assert.deepEqual(dialogs, []);
    await context.close();
  });

  test('saving while the update writes stops nothing: the file holds the run so far, and the run goes on to its end with no packet sent twice', async () => {
    // 15 ms in the flash per packet: 11 s of writing, ample for two saves on a busy machine.
    const { page, context, dialogs } = await demoPage('--program-ms-per-packet 15');
    await updateThroughTheConfirmation(page);
    await waitForPanel(page, (state) => /Writing/.test(state.step), { timeout: 30000, what: 'a "Writing" step' });
    assert.deepEqual(await saveButton(page), { text: texts.saveLog, enabled: true }, 'usable during the run');
    const early = linesOf(await saveTheLog(page));
    const later = linesOf(await saveTheLog(page));
    assert.ok(early.some((line) => line.text.startsWith('code-packet ')), 'the first file holds packets written');
    assert.ok(!early.some((line) => line.text === 'end-update'), 'and was saved before the end');
    assert.deepEqual(later.slice(0, early.length), early, 'each file holds the one before');

    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    // The run's end reaches the page: its warning goes and only Exit is left.
    await dismissDialog(page);
    await waitForControls(page, ['exit']);
    await waitInPage(page, () => document.getElementById('run-warning').hidden, { what: 'the run warning gone after the run' });
    const whole = linesOf(await saveTheLog(page));
    assert.ok(whole.some((line) => line.text === 'end-update'));
    assert.deepEqual(whole.filter((line) => ['retry', 'time-out'].includes(line.label)), [], 'no packet was sent twice');
    assert.deepEqual(dialogs, [], 'the browser asked nothing (no question before leaving the page)');
    const check = await demoFlashCheck(page);
    assert.deepEqual(check.problems, ['', '', '', '', '', ''], 'the device holds every image');

    await context.close();
  });

  test('the log names a browser by its name and major version alone, Edge and Opera apart from the Chrome they name too', async () => {
    const agents = [
      ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91', 'Edge 120'],
      ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.0.0 Safari/537.36 OPR/105.0.0.0', 'Opera 105'],
      ['Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', 'Firefox 128'],
      ['Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/121.0.6167.85 Safari/537.36', 'Chrome 121'],
      ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chromium/118.0.5993.70 Chrome/118.0.5993.70 Safari/537.36', 'Chromium 118'],
      ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Safari/605.1.15', 'Safari 17'],
      ['Mozilla/5.0 (Linux) SomeBrowser/3', texts.anotherBrowser],
    ];
    const { page, context } = await demoPage();
    const named = await page.evaluate(async (all) => {
      const { browserForLog } = await import(new URL('js/session-log.js', document.baseURI));
      return all.map(([agent]) => browserForLog(agent));
    }, agents);
    assert.deepEqual(named, agents.map(([, name]) => name));
    await context.close();
  });

  // Another device's port may bear a name its owner gave it: only the QTR-4's own are written.
  test('a port whose name is not the QTR-4’s stands in the log without its name, and a run whose port would not open ends there', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.site.origin}/`, {
      midi: 'fake',
      downloads,
      beforeLoad: (opened) => installFakeMidi(opened),
    });
    await waitUntilReady(page);
    await waitForControls(page, everyControl);
    const others = await page.evaluate(() => {
      const input = document.getElementById('input-list');
      const output = document.getElementById('output-list');
      const named = (list) => [...list.options].map((option) => option.text).filter((name) => !name.includes('QTR-4'));
      input.selectedIndex = [...input.options].findIndex((option) => !option.text.includes('QTR-4'));
      window.qtr4Fake.refuse('output');
      return [...named(input), ...named(output)];
    });
    assert.ok(others.length >= 2, `the fake lists other devices' ports: ${JSON.stringify(others)}`);
    await page.click('#version-check');
    const box = await openDialog(page);
    assert.equal(box.text, "Can't open MIDI Out device.");
    await dismissDialog(page);

    const log = await saveTheLog(page);
    assert.deepEqual(
      linesOf(log).slice(2).map((line) => line.line.slice(11)),
      ['run     Version Check', 'ports   in="(not a QTR-4 port)" out="QTR-4 MIDI 1"', "notice  ERROR: Can't open MIDI Out device.", 'end     no-port'],
    );
    assert.deepEqual(others.filter((name) => log.includes(name)), [], 'no other port’s name in the log');
    await context.close();
  });

  test('the button comes with the first run, follows the panel in the keyboard’s order, and fits at 375 and 320 px', async () => {
    const { page, context } = await demoPage();
    await expectNoAccessibilityViolations(page, 'the panel before any run');
    await page.click('#version-check');
    await openDialog(page);
    await dismissDialog(page);
    await waitForControls(page, everyControl);
    await expectNoAccessibilityViolations(page, 'the panel with "Save the log"');

    await page.focus('#exit');
    await page.keyboard.press('Tab');
    await waitForFocus(page, 'save-log');
    const log = await saveTheLog(page, (shown) => shown.keyboard.press('Enter'));
    const lines = linesOf(log);
    assert.deepEqual(lines.slice(2, 4).map((line) => line.line.slice(11)), ['run     Version Check', `ports   in="${emulated}" out="${emulated}"`]);
    assert.equal(lines.at(-1).line.slice(11), 'end     completed');

    for (const width of [375, 320]) {
      await setViewportSize(page, { width, height: 700 });
      const fit = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const [button, panel, other] = [box('save-log'), box('panel'), box('version-check')];
        return { inside: button.left >= panel.left - 0.5 && button.right <= panel.right + 0.5, below: button.top >= panel.bottom, oneLine: Math.abs(button.height - other.height) < 1 };
      });
      assert.deepEqual(fit, { inside: true, below: true, oneLine: true }, `at ${width} px`);
    }
    await context.close();
  });
});
