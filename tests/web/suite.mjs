// What the page's suites share: the built site, served on localhost for the whole file, and one
// browser for its tests; the names of the controls as the panel's state gives them.
import { after, before } from 'node:test';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from './site-server.mjs';
import { browserName, launchBrowser } from './browsers.mjs';
import { firefoxDownloadPrefs } from './downloads.mjs';
import { openPage, waitUntilReady } from './page-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteFolder = process.env.QTR_SITE_DIR ?? path.join(here, '../../build-web/site');

export const everyControl = ['input', 'output', 'rescan', 'versionCheck', 'execute', 'exit'];
// A panel without a device: the lists, Rescan Device and Exit.
export const withoutDevice = ['input', 'output', 'rescan', 'exit'];

// Serves the site and starts the browser before the file's tests and ends both after them;
// `shared.site` and `shared.browser` are set once its tests run. `announce` logs the browser's
// version; `downloads` names the folder a Firefox saves downloads in (Chromium's is set per page:
// openPage).
export function sharedSiteAndBrowser({ announce = false, downloads = null } = {}) {
  const shared = { site: null, browser: null };
  before(async () => {
    shared.site = await serveSite(siteFolder);
    const firefoxSaves = downloads && browserName() === 'firefox';
    shared.browser = await launchBrowser(firefoxSaves ? { prefs: firefoxDownloadPrefs(downloads) } : {});
    if (announce) console.log(`# browser: ${browserName()} (${await shared.browser.version()})`);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.site?.close();
  });
  return shared;
}

// Opens the shared site with the demo's emulated QTR-4, given the emulator's `options`, and waits
// until the page is ready; `pageOptions` go to openPage.
export async function openDemoPage(shared, options = '', pageOptions = {}) {
  const query = options ? `?demo=${encodeURIComponent(options)}` : '?demo';
  const opened = await openPage(shared.browser, `${shared.site.origin}/${query}`, pageOptions);
  await waitUntilReady(opened.page);
  return opened;
}
