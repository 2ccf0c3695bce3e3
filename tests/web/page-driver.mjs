// What a person sees on the page and does there, through headless Chromium.
import puppeteer from 'puppeteer-core';

// `options` go to puppeteer's launch, `extraArguments` to Chromium's command line.
export async function launchChromium(options = {}, extraArguments = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage', ...extraArguments],
    ...options,
  });
}

// Opens the page in a fresh profile. `midi`: 'granted' (MIDI with SysEx allowed), 'refused' (the
// person said no) or 'absent' (a browser without Web MIDI).
export async function openPage(browser, url, { midi = 'granted' } = {}) {
  const context = await browser.createBrowserContext();
  const origin = new URL(url).origin;
  if (midi === 'granted') await context.overridePermissions(origin, ['midi', 'midi-sysex']);
  const page = await context.newPage();
  if (midi === 'absent') await page.evaluateOnNewDocument(() => delete Navigator.prototype.requestMIDIAccess);
  // Long main-thread tasks and the moments the page changes, recorded from the start.
  await page.evaluateOnNewDocument(() => {
    window.qtr4Record = { longTasks: [], changes: [] };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.qtr4Record.longTasks.push({ start: entry.startTime, duration: entry.duration });
    }).observe({ type: 'longtask', buffered: true });
    document.addEventListener('DOMContentLoaded', () => {
      const watch = (id) =>
        new MutationObserver(() => {
          const element = document.getElementById(id);
          const value = id === 'notice' ? element.open : element.textContent;
          window.qtr4Record.changes.push({ id, value, at: performance.now() });
        }).observe(document.getElementById(id), { attributes: true, childList: true, characterData: true, subtree: true });
      ['step', 'bytes', 'notice'].forEach(watch);
    });
  });
  await page.goto(url);
  return { page, context };
}

export async function waitUntilReady(page) {
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
}

// Everything a person can read and use on the panel.
export async function panelState(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const list = (id) => ({
      options: [...$(id).options].map((option) => option.text),
      selected: $(id).selectedIndex,
      enabled: !$(id).disabled,
    });
    const button = (id) => ({ text: $(id).textContent, enabled: !$(id).disabled });
    return {
      inputCaption: document.querySelector('label[for="input-list"]').textContent,
      outputCaption: document.querySelector('label[for="output-list"]').textContent,
      input: list('input-list'),
      output: list('output-list'),
      rescan: button('rescan'),
      versionCheck: button('version-check'),
      execute: button('execute'),
      exit: button('exit'),
      hint: $('hint').hidden ? null : $('hint').textContent,
      step: $('step').textContent,
      bytes: $('bytes').textContent,
      progress: $('progress').value,
      pageMessage: $('page-message').hidden ? null : $('page-message').textContent,
    };
  });
}

export function enabledControls(state) {
  return ['input', 'output', 'rescan', 'versionCheck', 'execute', 'exit'].filter((name) => state[name].enabled);
}

// The open dialog as a person sees it; waits up to `timeout` ms for one.
export async function openDialog(page, timeout = 30000) {
  await page.waitForSelector('#notice[open]', { timeout });
  return page.evaluate(() => ({
    title: document.getElementById('notice-title-text').textContent,
    text: document.getElementById('notice-text').textContent,
    kind: document.getElementById('notice').dataset.kind,
    focused: document.activeElement && document.activeElement.id,
    modal: document.getElementById('notice').matches(':modal'),
  }));
}

export async function dismissDialog(page) {
  await page.click('#notice-ok');
  await page.waitForSelector('#notice:not([open])');
}
