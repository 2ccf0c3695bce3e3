// The page kept by its service worker: a later visit that takes nothing from the host and starts
// without it, the images still checked at every start, the page installable as an app, and a new
// version of the site taken only when the person asks for it between runs. Both headless browsers
// run service workers over puppeteer (Chromium over the DevTools protocol, Firefox over WebDriver
// BiDi); neither shows an install prompt, so the manifest is checked as the browser reads it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  browserName,
  dismissDialog,
  expectNoAccessibilityViolations,
  launchBrowser,
  openDialog,
  openPage,
  pressUpdate,
  recordChanges,
  waitForControls,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { serveSite } from './site-server.mjs';
import { everyControl, siteFolder } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');
const here = path.dirname(fileURLToPath(import.meta.url));
const offerText = `${texts.newVersionReady} ${texts.reload}`;

let browser;
const foldersMade = [];
// Stopped after the file's tests even when one fails, so that none keeps the run from ending.
const hosts = [];

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await Promise.all(hosts.map((host) => host.stop()));
  await Promise.all(foldersMade.map((folder) => rm(folder, { recursive: true, force: true })));
});

// The site as the host serves it at one origin, first `folder`, then another folder in its place
// (a new version of the site at the same address), or none (the host gone).
async function hostAt(folder) {
  const host = { site: await serveSite(folder) };
  hosts.push(host);
  host.origin = host.site.origin;
  host.serve = async (next) => {
    const before = host.site;
    host.site = null;
    await before?.close();
    if (next) host.site = await serveSite(next, { port: Number(new URL(host.origin).port) });
  };
  host.stop = () => host.serve(null);
  return host;
}

// A copy of the site with its page marked `marker` and its worker written anew, as the build writes
// it for a changed site (web/service-worker.cmake).
async function changedSite(marker) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'qtr4-site-'));
  foldersMade.push(folder);
  await cp(siteFolder, folder, { recursive: true });
  const index = path.join(folder, 'index.html');
  await writeFile(index, (await readFile(index, 'utf8')).replace('<html lang="en">', `<html lang="en" data-site="${marker}">`));
  execFileSync('cmake', [
    `-DSITE_DIR=${folder}`,
    `-DTEMPLATE=${path.join(here, '../../web/site/sw.js.in')}`,
    '-P',
    path.join(here, '../../web/service-worker.cmake'),
  ]);
  return folder;
}

// The name of the cache the worker of the site in `folder` keeps its version in.
async function cacheOf(folder) {
  const worker = await readFile(path.join(folder, 'sw.js'), 'utf8');
  return `qtr4-updater-${/const version = '([0-9a-f]+)'/.exec(worker)[1]}`;
}

// Waits until the site's worker has kept its version and serves the page.
async function waitForKeptVersion(page) {
  await waitInPage(
    page,
    async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration?.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
    },
    { timeout: 30000, what: 'the site kept by its worker, serving the page' },
  );
}

// A first visit: the page opened in a fresh profile, ready, its version kept.
async function firstVisit(url) {
  const opened = await openPage(browser, url);
  await waitUntilReady(opened.page);
  await waitForKeptVersion(opened.page);
  return opened;
}

// A later visit in the same profile: a new tab at `url`.
async function laterVisit(context, url) {
  const page = await context.newPage();
  await recordChanges(page);
  await page.goto(url);
  return page;
}

async function versionCheckBox(page) {
  await waitForControls(page, everyControl);
  await page.click('#version-check');
  const box = await openDialog(page);
  await dismissDialog(page);
  return box;
}

describe('a later visit', () => {
  test('takes every file from the kept version: nothing but the worker’s own check reaches the host', async () => {
    const host = await hostAt(siteFolder);
    const { page: first, context } = await firstVisit(`${host.origin}/?demo`);
    assert.ok(host.site.requests.some((name) => name.endsWith('.BIN.gz')), 'the first visit fetched the images');
    await first.close();
    host.site.requests.length = 0;
    const page = await laterVisit(context, `${host.origin}/?demo`);
    await waitUntilReady(page);
    assert.match((await versionCheckBox(page)).text, /^MAIN:\s+\S+ -> \S+$/m);
    assert.deepEqual(host.site.requests.filter((name) => name !== 'sw.js'), []);
    await context.close();
    await host.stop();
  });

  // Firefox ESR 140 (Debian 12's main archive) has no emulation.setNetworkConditions in WebDriver
  // BiDi: there the host stopped alone shows the start without the network.
  const emulatedOffline = async (host, page, t) => {
    try {
      await page.setOfflineMode(true);
      return true;
    } catch (error) {
      if (!/unknown command/.test(error.message)) throw error;
      t.skip(`this browser cannot emulate the network offline: ${error.message.split('\n')[0]}`);
      return false;
    }
  };
  const withoutNetwork = [
    { name: 'with the host stopped', cut: async (host) => (await host.stop(), true) },
    { name: 'with the network emulated offline', cut: emulatedOffline },
  ];
  for (const { name, cut } of withoutNetwork) {
    test(`starts ${name} and reaches the demo's device`, async (t) => {
      const host = await hostAt(siteFolder);
      const { page: first, context } = await firstVisit(`${host.origin}/?demo`);
      await first.close();
      const page = await context.newPage();
      if (!(await cut(host, page, t))) {
        await context.close();
        await host.stop();
        return;
      }
      if (host.site) host.site.requests.length = 0;
      await recordChanges(page);
      await page.goto(`${host.origin}/?demo`);
      await waitUntilReady(page);
      const box = await versionCheckBox(page);
      assert.equal(box.title, 'Version');
      assert.match(box.text, /^MAIN:\s+\S+ -> \S+$/m);
      // The browser may still ask for the worker's own script (its check for a new version), which
      // the worker does not answer; no file of the page reaches it.
      if (host.site) assert.deepEqual(host.site.requests.filter((name) => name !== 'sw.js'), [], 'nothing of the page reached the host');
      await context.close();
      await host.stop();
    });
  }

  test('the engine still checks each kept image at every start: a kept copy changed gives the desktop’s box', async () => {
    const host = await hostAt(siteFolder);
    const { page: first, context } = await firstVisit(`${host.origin}/?demo`);
    await first.evaluate(async (name) => {
      const cache = await caches.open(name);
      await cache.put(new URL('K905DSP.BIN.gz', location.href), new Response('not the DSP image'));
    }, await cacheOf(siteFolder));
    await first.close();
    const page = await laterVisit(context, `${host.origin}/?demo`);
    const box = await openDialog(page);
    assert.deepEqual([box.title, box.text], ['ERROR', 'Invalid DSP file.']);
    await context.close();
    await host.stop();
  });
});

describe('installing the page as an app', () => {
  test('the manifest, allowed by the page’s policy, names the icons in the sizes they are', async () => {
    const host = await hostAt(siteFolder);
    // Chromium tells installability only outside its private profiles; Firefox on Linux installs
    // no web apps, so there the manifest and icons are checked as the page reaches them.
    const chromium = browserName() === 'chromium';
    const context = chromium ? browser.defaultBrowserContext() : await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.qtr4Refused = [];
      document.addEventListener('securitypolicyviolation', (event) => window.qtr4Refused.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    await page.goto(`${host.origin}/`);
    await waitUntilReady(page);
    const icons = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      return Promise.all(
        manifest.icons.map(async (icon) => {
          const image = new Image();
          image.src = new URL(icon.src, link.href).href;
          await image.decode();
          return { sizes: icon.sizes, type: icon.type, drawn: `${image.naturalWidth}x${image.naturalHeight}` };
        }),
      );
    });
    const pngs = icons.filter((icon) => icon.type === 'image/png');
    assert.deepEqual(pngs.map((icon) => icon.sizes), ['192x192', '512x512']);
    for (const icon of pngs) assert.equal(icon.drawn, icon.sizes);
    assert.deepEqual(icons.filter((icon) => icon.type === 'image/svg+xml').map((icon) => icon.sizes), ['any']);
    if (chromium) {
      const session = await page.createCDPSession();
      const manifest = await session.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.match(manifest.url, /qtr4-updater\.webmanifest$/);
      assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    }
    assert.deepEqual(await page.evaluate(() => window.qtr4Refused), []);
    await page.close();
    if (!chromium) await context.close();
    await host.stop();
  });
});

// The offer as a person sees it: its words, or null when there is none.
const offerShown = (page) => page.$eval('#new-version', (offer) => (offer.childElementCount > 0 ? offer.innerText.replace(/\s+/g, ' ').trim() : null));

async function waitForOfferText(page, expected) {
  await waitInPage(page, (text) => document.getElementById('new-version').innerText.replace(/\s+/g, ' ').trim() === text, {
    timeout: 30000,
    what: `the offer's line "${expected}"`,
  }, expected);
}

const waitForOffer = (page) => waitForOfferText(page, offerText);

// Marks the document the tab shows now and counts its changes of controller (the version of the
// site serving it); documentSeen tells whether the tab still shows that document, and the count.
async function watchThisDocument(page) {
  await page.evaluate(() => {
    window.qtr4Watched = { controllerChanges: 0 };
    navigator.serviceWorker.addEventListener('controllerchange', () => ++window.qtr4Watched.controllerChanges);
  });
}
const documentSeen = (page) =>
  page.evaluate(() => ({ same: window.qtr4Watched !== undefined, controllerChanges: window.qtr4Watched?.controllerChanges ?? null }));

const workerWaiting = (page) => page.evaluate(async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting));
const siteMarker = (page) => page.evaluate(() => document.documentElement.dataset.site ?? null);

// Presses Reload and waits for the page of the new version to be ready.
async function reloadIntoNewVersion(page) {
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click('#reload')]);
  await waitUntilReady(page);
}

describe('a new version of the site', () => {
  test('while no run is going it is offered; a run puts the offer aside; Reload takes the new version and drops the old one', async () => {
    const newer = await changedSite('newer');
    const host = await hostAt(siteFolder);
    const { page: first, context } = await firstVisit(`${host.origin}/?demo`);
    await first.close();
    const page = await laterVisit(context, `${host.origin}/?demo`);
    await waitUntilReady(page);
    assert.equal(await offerShown(page), null, 'nothing to offer while the site is unchanged');

    await host.serve(newer);
    // A visit is when the browser looks for a new version of the worker.
    await page.reload();
    await waitUntilReady(page);
    await waitForOffer(page);
    assert.equal(await siteMarker(page), null, 'the page stays the version it started with');
    assert.deepEqual(host.site.requests.filter((name) => !['sw.js', 'index.html'].includes(name)), [], 'only what changed was fetched');
    await expectNoAccessibilityViolations(page, 'the offer of a new version');

    await page.click('#version-check');
    await page.waitForSelector('#notice[open]', { timeout: 30000 });
    assert.equal(await offerShown(page), null, 'no offer while the run lasts');
    assert.ok(await workerWaiting(page), 'the new version still waits');
    await dismissDialog(page);
    await waitForOffer(page);

    await reloadIntoNewVersion(page);
    assert.equal(await siteMarker(page), 'newer');
    assert.deepEqual(await page.evaluate(() => caches.keys()), [await cacheOf(newer)]);
    assert.equal(await offerShown(page), null);
    await context.close();
    await host.stop();
  });

  test('found during an update: nothing is taken and nothing offered until the run ends; then Reload takes it', async () => {
    const newer = await changedSite('newer');
    const host = await hostAt(siteFolder);
    // 30 ms in the flash per packet: 22 s of writing, in which a busy machine installs the new version.
    const url = `${host.origin}/?demo=${encodeURIComponent('--program-ms-per-packet 30')}`;
    const { page: first, context } = await firstVisit(url);
    await first.close();
    const page = await laterVisit(context, url);
    await waitUntilReady(page);
    await waitForControls(page, everyControl);
    await page.click('#execute');
    await pressUpdate(page);
    await waitInPage(page, () => /Writing/.test(document.getElementById('step').textContent), { timeout: 30000, what: 'the update writing' });

    await host.serve(newer);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await waitInPage(page, async () => Boolean((await navigator.serviceWorker.getRegistration())?.waiting), {
      timeout: 30000,
      what: 'the new version installed and waiting',
    });
    assert.equal(await page.$('#notice[open]'), null, 'the update was still running when the new version was ready');
    assert.equal(await offerShown(page), null, 'no offer during the update');

    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    assert.equal(await siteMarker(page), null, 'the update ran to its end in the version it started with');
    assert.ok(await workerWaiting(page), 'nothing was taken during the update');
    assert.equal(await offerShown(page), null, 'no offer while the last box stands');
    await dismissDialog(page);
    await waitForOffer(page);
    await expectNoAccessibilityViolations(page, 'the offer after an update');

    await reloadIntoNewVersion(page);
    assert.equal(await siteMarker(page), 'newer');
    await context.close();
    await host.stop();
  });

  test('Reload in another tab during this tab’s update waits for the run’s end, then takes it; this tab is neither reloaded nor switched mid-run', async () => {
    const newer = await changedSite('newer');
    const host = await hostAt(siteFolder);
    // 30 ms in the flash per packet: 22 s of writing, in which a busy machine reloads the other tab.
    const url = `${host.origin}/?demo=${encodeURIComponent('--program-ms-per-packet 30')}`;
    const { page: other, context } = await firstVisit(url);
    await host.serve(newer);
    const page = await laterVisit(context, url);
    await waitUntilReady(page);
    await waitForOffer(page);
    await watchThisDocument(page);
    await waitForControls(page, everyControl);
    await page.click('#execute');
    await pressUpdate(page);
    await waitInPage(page, () => /Writing/.test(document.getElementById('step').textContent), { timeout: 30000, what: 'the update writing' });
    assert.equal(await offerShown(page), null, 'no offer during the update');

    // A person switches to the other tab to press its Reload (a hidden tab is not drawn, so a click
    // there would wait), then back.
    await other.bringToFront();
    await waitForOffer(other);
    await other.click('#reload');
    await waitForOfferText(other, texts.newVersionWaits);
    await expectNoAccessibilityViolations(other, 'the new version waiting for another tab’s run');
    await page.bringToFront();
    const box = await openDialog(page, 120000);
    assert.equal(box.text, 'Firmware update completed!');
    // The run lasts until its last box is answered.
    assert.equal(await siteMarker(other), null, 'the other tab still waits');
    assert.ok(await workerWaiting(page), 'nothing was taken during the update');
    assert.deepEqual(await documentSeen(page), { same: true, controllerChanges: 0 }, 'this tab kept its version through the run');

    const otherReloaded = other.waitForNavigation({ timeout: 30000 });
    await dismissDialog(page);
    await otherReloaded;
    await waitUntilReady(other);
    assert.equal(await siteMarker(other), 'newer');
    await waitForOffer(page);
    assert.deepEqual(await documentSeen(page), { same: true, controllerChanges: 1 }, 'switched after its run, not reloaded');
    assert.equal(await siteMarker(page), null);
    await reloadIntoNewVersion(page);
    assert.equal(await siteMarker(page), 'newer');
    await context.close();
    await host.stop();
  });

  test('Reload checks again before it takes the new version: a run asked for at once after it puts the take-over aside', async () => {
    const newer = await changedSite('newer');
    const host = await hostAt(siteFolder);
    const { page: first, context } = await firstVisit(`${host.origin}/?demo`);
    await first.close();
    await host.serve(newer);
    const page = await laterVisit(context, `${host.origin}/?demo`);
    await waitUntilReady(page);
    await waitForOffer(page);
    await waitForControls(page, everyControl);
    await watchThisDocument(page);
    // Both in one task: the run is asked for before anything of the take-over has happened.
    await page.evaluate(() => {
      document.getElementById('reload').click();
      document.getElementById('version-check').click();
    });
    const box = await openDialog(page);
    assert.equal(box.title, 'Version');
    await dismissDialog(page);
    // Offered again once the run has ended: the take-over was put aside, not done.
    await waitForOffer(page);
    assert.deepEqual(await documentSeen(page), { same: true, controllerChanges: 0 });
    assert.ok(await workerWaiting(page), 'the new version still waits');
    await reloadIntoNewVersion(page);
    assert.equal(await siteMarker(page), 'newer');
    await context.close();
    await host.stop();
  });
});
