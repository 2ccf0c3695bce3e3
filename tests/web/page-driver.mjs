// What a person sees on the page and does there, through headless Chromium or Firefox ESR
// (browsers.mjs starts them).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { isDeepStrictEqual } from 'node:util';
import { firefoxMidiPrefs, launchBrowser } from './browsers.mjs';
import { chromiumDownloadOptions } from './downloads.mjs';

export { browserName, launchBrowser } from './browsers.mjs';

export async function isFirefox(browser) {
  return /firefox/i.test(await browser.version());
}

// Firefox allows or refuses Web MIDI by a setting of the whole profile (firefoxMidiPrefs), and
// WebDriver BiDi's permissions do not reach it; so a refusal there takes a second Firefox whose
// profile refuses, started when first needed and closed with the first.
const refusingFirefoxes = new WeakMap();

function refusingFirefox(browser) {
  if (!refusingFirefoxes.has(browser)) {
    const started = launchBrowser({ name: 'firefox', prefs: firefoxMidiPrefs({ allow: false }) });
    refusingFirefoxes.set(browser, started);
    browser.once('disconnected', () => started.then((refusing) => refusing.close()).catch(() => {}));
  }
  return refusingFirefoxes.get(browser);
}

// Opens the page in a fresh profile. `midi`: 'granted' (MIDI with SysEx allowed), 'refused' (the
// person said no), 'absent' (a browser without Web MIDI) or 'fake' (the browser's own left alone:
// `beforeLoad(page)` puts one in place, e.g. fake-midi.mjs). Both browsers refuse through their own
// settings: headless Chromium refuses SysEx unless the permission is granted, Firefox's refusing
// profile answers its prompt with no (a SecurityError, what a person without the site-permission
// add-on sees). `downloads`: the folder Chromium saves this page's downloads in (a Firefox saves
// them where its profile says: sharedSiteAndBrowser).
export async function openPage(browser, url, { midi = 'granted', beforeLoad = null, downloads = null } = {}) {
  if (!['granted', 'refused', 'absent', 'fake'].includes(midi)) throw new Error(`openPage: no MIDI situation "${midi}"`);
  const firefox = await isFirefox(browser);
  const origin = new URL(url).origin;
  const contextOptions = downloads && !firefox ? chromiumDownloadOptions(downloads) : {};
  const context = await (firefox && midi === 'refused' ? await refusingFirefox(browser) : browser).createBrowserContext(contextOptions);
  if (midi === 'granted' && !firefox) await context.overridePermissions(origin, ['midi', 'midi-sysex']);
  const page = await context.newPage();
  if (midi === 'absent') await page.evaluateOnNewDocument(() => delete Navigator.prototype.requestMIDIAccess);
  if (beforeLoad) await beforeLoad(page);
  await recordChanges(page);
  await page.goto(url);
  return { page, context };
}

// Records, from the page's start, its long main-thread tasks, the moments its step, counter and
// box change, and each confirmation before an update: when it was shown, its plan (a line per
// region, then what it writes and how long it takes), and when and
// how it was answered ('update', 'cancel', or '' for Escape). Firefox (153) has no 'longtask'
// entries: `longTasks` stays null there, and tests check it only where the browser measures it.
export async function recordChanges(page) {
  await page.evaluateOnNewDocument(() => {
    const measuresLongTasks = PerformanceObserver.supportedEntryTypes.includes('longtask');
    window.qtr4Record = { longTasks: measuresLongTasks ? [] : null, changes: [], confirmations: [] };
    if (measuresLongTasks) {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
          window.qtr4Record.longTasks.push({ start: entry.startTime, duration: entry.duration });
      }).observe({ type: 'longtask', buffered: true });
    }
    document.addEventListener('DOMContentLoaded', () => {
      const watch = (id) =>
        new MutationObserver(() => {
          const element = document.getElementById(id);
          const value = id === 'notice' ? element.open : element.textContent;
          window.qtr4Record.changes.push({ id, value, at: performance.now() });
        }).observe(document.getElementById(id), { attributes: true, childList: true, characterData: true, subtree: true });
      ['step', 'bytes', 'notice'].forEach(watch);
      // The dialog takes its return value before it loses `open`, in the same task.
      const confirm = document.getElementById('confirm');
      new MutationObserver(() => {
        const asked = window.qtr4Record.confirmations;
        if (confirm.open) {
          const regions = [...document.querySelectorAll('#confirm-plan li')].map((item) => item.textContent);
          const plan = [...regions, document.getElementById('confirm-summary').textContent].join('\n');
          asked.push({ shownAt: performance.now(), plan, answer: null, answeredAt: null });
        } else if (asked.length > 0 && asked.at(-1).answer === null) {
          Object.assign(asked.at(-1), { answer: confirm.returnValue, answeredAt: performance.now() });
        }
      }).observe(confirm, { attributes: true, attributeFilter: ['open'] });
    });
  });
}

// The record's confirmations so far (recordChanges).
export async function confirmationsOf(page) {
  return page.evaluate(() => window.qtr4Record.confirmations);
}

// Waits until the open confirmation takes an answer: its first second (its guard against a stray
// key or click, figures.js) is over.
export async function waitOutConfirmationGuard(page) {
  await page.waitForSelector('#confirm[open]', { timeout: 120000 });
  const guardMs = await page.evaluate(async () => (await import(new URL('js/figures.js', document.baseURI))).confirmationGuardMs);
  await waitInPage(
    page,
    (guard) => {
      const shown = window.qtr4Record.confirmations.at(-1);
      return shown?.answer === null && performance.now() > shown.shownAt + guard;
    },
    { timeout: 30000, what: 'the confirmation open for its guard time' },
    guardMs,
  );
}

// Presses "Update" in the open confirmation once the page takes it, and waits until the dialog
// has closed.
export async function pressUpdate(page) {
  await waitOutConfirmationGuard(page);
  await page.click('#confirm-update');
  await page.waitForSelector('#confirm:not([open])');
}

// The moments of the record's changes of one element ('step', 'bytes' or 'notice').
export async function changesOf(page, id) {
  return page.evaluate((which) => window.qtr4Record.changes.filter((change) => change.id === which), id);
}

// Evaluates `condition(...args)` in the page until it gives something truthy and returns that;
// after `timeout` ms fails with `what` and the last value. Puppeteer's waitForFunction is not used:
// its helper builds a function from text in the page, which the page's Content-Security-Policy
// forbids and Firefox 140 enforces on it.
export async function waitInPage(page, condition, { timeout = 30000, what = 'the expected page', interval = 10 } = {}, ...args) {
  const deadline = performance.now() + timeout;
  for (;;) {
    const value = await page.evaluate(condition, ...args);
    if (value) return value;
    if (performance.now() > deadline) assert.fail(`${what}: not seen within ${timeout} ms; last seen: ${JSON.stringify(value)}`);
    await pause(interval);
  }
}

export async function waitUntilReady(page) {
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
}

// Everything a person can read and use on the panel.
export async function panelState(page) {
  return page.evaluate(() => {
    const $ = (id) => {
      const element = document.getElementById(id);
      if (!element) throw new Error(`the page has no #${id}`);
      return element;
    };
    // The ports a list offers; the placeholder an empty list shows instead stands apart.
    const list = (id) => {
      const placeholder = $(id).querySelector('option[data-placeholder]');
      return {
        options: [...$(id).options].filter((option) => option !== placeholder).map((option) => option.text),
        selected: placeholder ? -1 : $(id).selectedIndex,
        placeholder: placeholder ? placeholder.text : null,
        enabled: !$(id).disabled,
      };
    };
    const button = (id) => ({ text: $(id).textContent, enabled: !$(id).disabled });
    const caption = (id) => {
      const label = document.querySelector(`label[for="${id}"]`);
      if (!label) throw new Error(`the page has no label for #${id}`);
      return label.textContent;
    };
    const bar = $('progress');
    return {
      inputCaption: caption('input-list'),
      outputCaption: caption('output-list'),
      input: list('input-list'),
      output: list('output-list'),
      rescan: button('rescan'),
      versionCheck: button('version-check'),
      execute: button('execute'),
      exit: button('exit'),
      hint: $('hint').hidden ? null : $('hint').textContent,
      step: $('step').textContent,
      bytes: $('bytes').textContent,
      progress: Number(bar.getAttribute('aria-valuenow')) / 100,
      progressText: $('progress-text').textContent,
      pageMessage: $('page-message').hidden ? null : $('page-message').textContent,
      nextStep: $('next-step').hidden ? null : $('next-step').textContent,
    };
  });
}

export function enabledControls(state) {
  return ['input', 'output', 'rescan', 'versionCheck', 'execute', 'exit'].filter((name) => state[name].enabled);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Reads the panel until `matches(state)` holds and returns that state; after `timeout` ms fails
// with `what` and the last state seen (`describe` picks what of it to show). The page changes its
// controls in tasks of its own after a click, a box closing, a plug event or a reply, so a single
// read can come too early.
export async function waitForPanel(page, matches, { timeout = 30000, what = 'the expected panel', describe = null } = {}) {
  const deadline = performance.now() + timeout;
  for (;;) {
    const state = await panelState(page);
    if (matches(state)) return state;
    if (performance.now() > deadline) {
      const seen = describe ? describe(state) : JSON.stringify(state, null, 1);
      assert.fail(`${what}: not seen within ${timeout} ms; last seen: ${seen}`);
    }
    await pause(10);
  }
}

// The images in the engine's slot order, as the demo's device is checked against them; the site
// holds each gzipped, as its name with '.gz'.
export const imageFiles = ['K905BOOT.BIN', 'K905MAIN.BIN', 'K905UPDATER.BIN', 'K905DSP.BIN', 'K902CPLD.BIN'];
export const compressed = (image) => `${image}.gz`;

// What the demo's device holds against the site's images (window.qtr4Demo.check).
export async function demoFlashCheck(page) {
  return page.evaluate(async (files) => {
    const unpacked = async (file) => {
      const body = (await fetch(`${file}.gz`)).body.pipeThrough(new DecompressionStream('gzip'));
      return new Uint8Array(await new Response(body).arrayBuffer());
    };
    return window.qtr4Demo.check(await Promise.all(files.map(unpacked)));
  }, imageFiles);
}

// Waits until exactly `expected` (names as enabledControls gives them) can be used.
export async function waitForControls(page, expected, timeout = 30000) {
  return waitForPanel(page, (state) => isDeepStrictEqual(enabledControls(state), expected), {
    timeout,
    what: `the enabled controls ${JSON.stringify(expected)}`,
    describe: (state) => `${JSON.stringify(enabledControls(state))} (step "${state.step}", message ${JSON.stringify(state.pageMessage)})`,
  });
}

// Waits until the element with `id` has the focus; fails with the one that has it.
export async function waitForFocus(page, id, timeout = 30000) {
  const deadline = performance.now() + timeout;
  for (;;) {
    const focused = await page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
    if (focused === id) return;
    if (performance.now() > deadline) assert.equal(focused, id, `the focus after ${timeout} ms`);
    await pause(10);
  }
}

// The open dialog as a person sees it; waits up to `timeout` ms for one.
export async function openDialog(page, timeout = 30000) {
  await page.waitForSelector('#notice[open]', { timeout });
  return page.evaluate(() => {
    const $ = (id) => {
      const element = document.getElementById(id);
      if (!element) throw new Error(`the page has no #${id}`);
      return element;
    };
    return {
      title: $('notice-title').textContent,
      text: $('notice-text').textContent,
      // What to do next, as a person sees it beside the text: '' when hidden.
      advice: $('notice-advice').hidden ? '' : $('notice-advice').textContent,
      kind: $('notice').dataset.kind,
      focused: document.activeElement && document.activeElement.id,
      modal: $('notice').matches(':modal'),
    };
  });
}

export async function dismissDialog(page) {
  await page.click('#notice-ok');
  await page.waitForSelector('#notice:not([open])');
}

const axeSource = readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The widths the page must serve: a common phone's, and the narrowest WCAG asks to reflow to.
export const checkedWidths = [375, 320];

// What sticks out at the current width: the document scrolling sideways, a control of the panel
// or of an open dialog outside its box or the viewport (sideways only, where the box scrolls down).
async function layoutProblems(page) {
  return page.evaluate(() => {
    const problems = [];
    const width = window.innerWidth;
    const scrollWidth = document.documentElement.scrollWidth;
    if (scrollWidth > width) problems.push(`the page scrolls sideways: ${scrollWidth} px of content in ${width} px`);
    const name = (element) => `#${element.id || element.tagName.toLowerCase()}`;
    // In a box that scrolls up and down, a control above or below its view is scrolled to.
    const outside = (inner, outer, scrolls) =>
      inner.left < outer.left - 0.5 ||
      inner.right > outer.right + 0.5 ||
      (!scrolls && (inner.top < outer.top - 0.5 || inner.bottom > outer.bottom + 0.5));
    const boxes = [document.getElementById('panel'), ...document.querySelectorAll('dialog[open]')];
    for (const box of boxes) {
      const area = box.getBoundingClientRect();
      if (area.left < -0.5 || area.right > width + 0.5) problems.push(`${name(box)} is ${Math.round(area.width)} px wide in ${width} px`);
      for (const control of box.querySelectorAll('button, select, input, progress, [role="progressbar"]')) {
        const rect = control.getBoundingClientRect();
        // Not shown: hidden, or inside a closed disclosure (where Chromium still lays it out).
        if (!control.checkVisibility() || (rect.width === 0 && rect.height === 0)) continue;
        if (outside(rect, area, box.scrollHeight > box.clientHeight + 0.5))
          problems.push(`${name(control)} sticks out of ${name(box)}: [${Math.round(rect.left)}, ${Math.round(rect.right)}] in [${Math.round(area.left)}, ${Math.round(area.right)}]`);
      }
    }
    return problems;
  });
}

function describeViolations(violations) {
  return violations
    .map((violation) => {
      const nodes = violation.nodes.map((node) => `    ${node.target.join(' ')}: ${node.failureSummary.replace(/\s+/g, ' ')}`);
      return `  ${violation.id} (${violation.impact}): ${violation.help}\n${nodes.join('\n')}`;
    })
    .join('\n');
}

// Sizes the page's viewport. Over WebDriver BiDi (Firefox) with browsingContext.setViewport alone:
// puppeteer's setViewport sends emulation.setScreenOrientationOverride with it, which Firefox 140
// (Debian 12's main archive) does not know. Waits until the page has the new width.
export async function setViewportSize(page, size) {
  const context = page.mainFrame().browsingContext;
  if (context) await context.setViewport({ viewport: size });
  else await page.setViewport(size);
  await waitInPage(page, (width) => window.innerWidth === width, { timeout: 30000, what: `a viewport ${size.width} px wide` }, size.width);
}

// Runs axe-core (injected here, never part of the site) on the page as it stands, at each of
// checkedWidths, and checks the layout at each; fails with every violation's rule, element and
// summary. The viewport is put back afterwards.
export async function expectNoAccessibilityViolations(page, label) {
  const viewport = await page.evaluate(() => ({ width: window.innerWidth, height: window.innerHeight }));
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(await axeSource);
  const found = [];
  try {
    for (const width of checkedWidths) {
      await setViewportSize(page, { width, height: viewport.height });
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document, { resultTypes: ['violations'] });
        return result.violations.map(({ id, impact, help, nodes }) => ({
          id,
          impact,
          help,
          nodes: nodes.map(({ target, failureSummary }) => ({ target, failureSummary })),
        }));
      });
      const problems = [violations.length ? describeViolations(violations) : '', ...(await layoutProblems(page)).map((problem) => `  ${problem}`)];
      if (problems.some(Boolean)) found.push(`at ${width} px:\n${problems.filter(Boolean).join('\n')}`);
    }
  } finally {
    await setViewportSize(page, viewport);
  }
  if (found.length) assert.fail(`${label}: axe-core's violations and the layout's faults\n${found.join('\n')}`);
}
