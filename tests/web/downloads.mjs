// Where the page's downloads land in the tests: a folder of their own, which Chromium is told per
// browser context over the DevTools protocol (Browser.setDownloadBehavior, through puppeteer's
// downloadBehavior) and Firefox in its profile's download settings. WebDriver BiDi has
// browser.setDownloadBehavior only from Firefox 149, and Debian 12's main archive has ESR 140; the
// profile's settings work in both.
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

export function downloadFolder() {
  return mkdtempSync(path.join(os.tmpdir(), 'qtr4-page-downloads-'));
}

// Saves into `folder` without asking, whatever the file's type.
export function firefoxDownloadPrefs(folder) {
  return {
    'browser.download.folderList': 2,
    'browser.download.dir': folder,
    'browser.download.useDownloadDir': true,
    'browser.download.always_ask_before_handling_new_types': false,
  };
}

// What puppeteer's createBrowserContext takes for Chromium.
export function chromiumDownloadOptions(folder) {
  return { downloadBehavior: { policy: 'allow', downloadPath: folder } };
}

export async function emptyFolder(folder) {
  for (const name of await readdir(folder)) await rm(path.join(folder, name), { force: true });
}

// A download still being written: Chromium's .crdownload, Firefox's .part.
const partial = /\.(crdownload|part)$/;

// A file is taken as whole once its size has stood still this long: a browser may write it under
// its own name as it goes.
const settledMs = 150;

// Waits until the folder holds exactly the file `name`, whole, and resolves to its text; fails with
// what the folder holds after `timeout` ms.
export async function savedFile(folder, name, timeout = 30000) {
  const deadline = performance.now() + timeout;
  let text = null;
  let since = 0;
  for (;;) {
    const seen = await readdir(folder);
    const extra = seen.filter((file) => file !== name && !partial.test(file));
    if (extra.length > 0) assert.fail(`the folder holds ${JSON.stringify(seen)}, not only "${name}"`);
    if (seen.length === 1 && seen[0] === name) {
      const now = await readFile(path.join(folder, name), 'utf8');
      if (now.length === 0 || now !== text) {
        text = now;
        since = performance.now();
      } else if (performance.now() - since >= settledMs) {
        return text;
      }
    }
    if (performance.now() > deadline) assert.fail(`no whole download "${name}" within ${timeout} ms; the folder holds ${JSON.stringify(seen)}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

export async function removeFolder(folder) {
  await rm(folder, { recursive: true, force: true });
}
