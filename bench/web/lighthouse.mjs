// Lighthouse's mobile audit of the page (its default: a mid-range phone over a slow 4G link,
// simulated) on a first visit and on a later one, served by a host that does not compress
// (--gzip: one that does). The page meets a Web MIDI that lists the QTR-4 (midi-stand-in.mjs), as
// a person with the device plugged in does; with --browser-midi it meets headless Chromium's own,
// which cannot reach a MIDI system here, so the page says so. The later visit keeps what the first
// left (the service worker and its copy of the site). --why names the largest paint and the shifts.
//   QTR_SITE_DIR=build-web/site node bench/web/lighthouse.mjs    (after npm ci in bench/web)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';
import { serveSite } from '../../tests/web/site-server.mjs';
import { bareMidiWithDevice } from './midi-stand-in.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const site = await serveSite(siteFolder, process.argv.includes('--gzip') ? { gzip: true } : {});
const url = `${site.origin}/`;
const chrome = await chromeLauncher.launch({
  chromePath: chromium,
  // Chromium refuses to start as root with its sandbox on.
  chromeFlags: ['--headless=new', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${chrome.port}` });
try {
  await browser.defaultBrowserContext().overridePermissions(site.origin, ['midi', 'midi-sysex']);
  const standIn = !process.argv.includes('--browser-midi');
  const audit = async (name, settings) => {
    const page = await browser.newPage();
    if (standIn) await page.evaluateOnNewDocument(bareMidiWithDevice);
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error', ...settings }, undefined, page);
    await page.close();
    const figure = (id) => lhr.audits[id].numericValue;
    console.log(
      `${name}: performance ${Math.round(lhr.categories.performance.score * 100)}, ` +
        `FCP ${figure('first-contentful-paint').toFixed(0)} ms, LCP ${figure('largest-contentful-paint').toFixed(0)} ms, ` +
        `TBT ${figure('total-blocking-time').toFixed(0)} ms, CLS ${figure('cumulative-layout-shift').toFixed(3)}, ` +
        `speed index ${figure('speed-index').toFixed(0)} ms`,
    );
    if (process.argv.includes('--why')) {
      const items = (id) => JSON.stringify(lhr.audits[id]?.details?.items ?? null).slice(0, 1500);
      console.log(`  largest paint: ${items('lcp-breakdown-insight')}`);
      console.log(`  shifts: ${items('layout-shifts')}`);
    }
  };
  console.log(`Lighthouse ${(await import('lighthouse/package.json', { with: { type: 'json' } })).default.version}, ${await browser.version()}, ${standIn ? 'a Web MIDI that lists the QTR-4' : "the browser's own Web MIDI"}`);
  await audit('first visit', {});
  // The worker keeps the site once its install has fetched every file.
  const page = await browser.newPage();
  await page.goto(url);
  for (let tries = 0; tries < 600; ++tries) {
    if (await page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated')) break;
    await pause(100);
  }
  await page.close();
  await audit('later visit', { disableStorageReset: true });
} finally {
  await browser.disconnect();
  chrome.kill();
  await site.close();
}
