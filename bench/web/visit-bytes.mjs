// What the host sends a visitor in headless Chromium: on a first visit (the page, then its service
// worker keeping every file of the site) and on a later one (served by the worker), from a bare
// host (no compression, no file times), one that sends each file's time (as most static hosts and
// Python's http.server do) and one that also gzips. The bytes are counted where they leave the
// host: the bodies it sent, whoever asked for them (the page or its worker).
//   QTR_SITE_DIR=build-web/site node bench/web/visit-bytes.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../tests/web/site-server.mjs';
import { launchBrowser, openPage, waitInPage, waitUntilReady } from '../../tests/web/page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function keptByWorker(page) {
  await waitInPage(
    page,
    async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated',
    { timeout: 60000, what: 'the site kept by its worker' },
  );
}

// Bytes and files the host sent since `mark`, once nothing more has been asked for 5 s (the
// browser looks for a new version of the worker a moment after a visit).
async function sentSince(site, mark) {
  let count = -1;
  while (count !== site.requests.length) {
    count = site.requests.length;
    await pause(5000);
  }
  return { bytes: site.bytesSent() - mark.bytes, files: site.requests.slice(mark.files) };
}

const browser = await launchBrowser({ name: 'chromium' });
try {
  const hosts = [
    { name: 'a bare host', options: {} },
    { name: 'a host that sends file times', options: { lastModified: true } },
    { name: 'a host that sends file times and gzips', options: { lastModified: true, gzip: true } },
  ];
  for (const { name, options } of hosts) {
    const site = await serveSite(siteFolder, options);
    const { page, context } = await openPage(browser, `${site.origin}/`);
    await waitUntilReady(page);
    await keptByWorker(page);
    const first = await sentSince(site, { bytes: 0, files: 0 });
    const mark = { bytes: site.bytesSent(), files: site.requests.length };
    const later = await context.newPage();
    await later.goto(`${site.origin}/`);
    await waitUntilReady(later);
    const again = await sentSince(site, mark);
    console.log(`${name}: first visit ${first.bytes} bytes in ${first.files.length} files; later visit ${again.bytes} bytes (${again.files.join(' ') || 'nothing'})`);
    await context.close();
    await site.close();
  }
} finally {
  await browser.close();
}
