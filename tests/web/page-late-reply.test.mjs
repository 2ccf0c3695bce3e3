// The page against a demo device that answers one code packet 4 s late (past its 1 s limit),
// accepts a second write of bytes it already holds, takes 30 ms over each packet (so that the
// replies to the attempts queued behind the late one come one by one) and refuses a later packet
// once: the page may report "Firmware update completed!" only with every packet written.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { demoFlashCheck, dismissDialog, imageFiles, openDialog, pressUpdate, waitForControls } from './page-driver.mjs';
import { everyControl, openDemoPage, sharedSiteAndBrowser } from './suite.mjs';

const shared = sharedSiteAndBrowser();

const lateDevice = [
  '--accept-rewrites',
  '--program-ms-per-packet 30',
  '--at code=10',
  '--delay code=4000,1',
  '--at code=20',
  '--status code=255,1',
].join(' ');

describe('Execute with a late reply', () => {
  test('ends with every packet written', async () => {
    const { page, context } = await openDemoPage(shared, lateDevice);
    await waitForControls(page, everyControl);

    await page.click('#execute');
    await pressUpdate(page);
    const box = await openDialog(page, 300000);

    assert.deepEqual([box.title, box.text], ['', 'Firmware update completed!']);
    const flash = await demoFlashCheck(page);
    assert.deepEqual(flash.problems, ['', '', '', '', '', '']);
    // Each image in packets of 4096 bytes; the late packet went out at least once more (the first
    // attempt waited 1 s, the reply came after 4), and so did the refused one.
    const packets = await page.evaluate(
      async (files) => {
        const sizes = await Promise.all(files.map(async (file) => (await (await fetch(file)).arrayBuffer()).byteLength));
        return sizes.reduce((sum, size) => sum + Math.ceil(size / 4096), 0);
      },
      imageFiles,
    );
    assert.ok(flash.requests.code >= packets + 2, `${flash.requests.code} code packets sent for ${packets}`);
    await dismissDialog(page);
    await context.close();
  });
});
