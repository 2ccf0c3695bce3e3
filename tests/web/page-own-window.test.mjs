// The page in another site's frame: it starts nothing there (no question about MIDI, no engine)
// and says so, while a frame of its own origin runs as the page does. The framing page comes from
// a second origin, another port of this machine, as another site would frame it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { launchBrowser, openPage, waitInPage } from './page-driver.mjs';
import { serveSite } from './site-server.mjs';
import { siteFolder } from './suite.mjs';

const { texts } = await import('../../web/site/js/texts.js');

const framingPage = (url) =>
  `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>A framing site</title></head>` +
  `<body><iframe src="${url}" allow="midi" width="800" height="900" title="framed"></iframe></body></html>`;

// Serves `html` as the only page of another origin.
async function otherOrigin(html) {
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(html);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => (server.closeAllConnections(), server.close(resolve))),
  };
}

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Counts, in every frame, each request for MIDI access and each start of the engine (a call of
// its factory, which qtr4-engine.js defines), from before the page's own script runs.
async function countStarts(page) {
  await page.evaluateOnNewDocument(() => {
    window.qtr4MidiQuestions = 0;
    const ask = Navigator.prototype.requestMIDIAccess;
    Navigator.prototype.requestMIDIAccess = function (...options) {
      window.qtr4MidiQuestions += 1;
      return ask.apply(this, options);
    };
    window.qtr4EngineStarts = 0;
    let factory;
    Object.defineProperty(window, 'createQtr4Engine', {
      configurable: true,
      get: () =>
        factory &&
        ((...options) => {
          window.qtr4EngineStarts += 1;
          return factory(...options);
        }),
      set: (value) => (factory = value),
    });
  });
}

async function framedPage(page, siteOrigin) {
  await waitInPage(page, (origin) => [...document.querySelectorAll('iframe')].some((frame) => frame.src.startsWith(origin)), {
    what: 'the frame',
  }, siteOrigin);
  const frame = page.frames().find((each) => each !== page.mainFrame() && each.url().startsWith(siteOrigin));
  assert.ok(frame, 'the site in a frame');
  return frame;
}

// What the framed page shows and did: its message, whether it became ready, its questions about MIDI.
const frameState = (frame) =>
  frame.evaluate(() => ({
    message: document.getElementById('page-message').hidden ? null : document.getElementById('page-message').innerText.trim(),
    link: document.querySelector('#page-message a')?.href ?? null,
    ready: document.body.dataset.ready === 'true',
    midiQuestions: window.qtr4MidiQuestions,
    engineStarts: window.qtr4EngineStarts,
  }));

describe('the page in a frame', () => {
  const siteUrl = (site) => `${site.origin}/?demo`;
  const cases = [
    {
      name: 'of another origin: starts nothing, asks nothing of MIDI and says so, with a link to a tab of its own',
      host: async (site) => otherOrigin(framingPage(siteUrl(site))),
      async expect(frame, site) {
        await waitInPage(frame, () => !document.getElementById('page-message').hidden, { what: 'the page saying it is framed' });
        const state = await frameState(frame);
        assert.deepEqual(state, {
          message: `${texts.framedByAnotherSite} ${texts.openInOwnWindow}`,
          link: siteUrl(site),
          ready: false,
          midiQuestions: 0,
          engineStarts: 0,
        });
        assert.equal(await frame.$('#panel'), null, 'no panel that looks as if it could be used');
        assert.equal(await frame.$('#first-steps'), null, 'no steps that name buttons which are not there');
      },
    },
    {
      name: 'of its own origin: runs as the page does',
      host: async (site) => ({ origin: site.origin, close: async () => {} }),
      async expect(frame) {
        await waitInPage(frame, () => document.body.dataset.ready === 'true', { what: 'the framed page ready' });
        const state = await frameState(frame);
        // Headless Chromium has no MIDI system for a frame, and says so; the page started all the same.
        assert.doesNotMatch(state.message ?? '', new RegExp(texts.framedByAnotherSite.slice(0, 40)));
        assert.deepEqual([state.midiQuestions, state.engineStarts], [1, 1]);
      },
    },
  ];
  for (const { name, host, expect } of cases) {
    test(name, async () => {
      // The site's own origin serves a framing page too, for the frame of the same origin.
      const site = await serveSite(siteFolder, { replaced: { 'framing.html': Buffer.from(framingPage('/?demo')) } });
      const framing = await host(site);
      const url = framing.origin === site.origin ? `${site.origin}/framing.html` : `${framing.origin}/`;
      const { page, context } = await openPage(browser, url, { beforeLoad: countStarts });
      try {
        await expect(await framedPage(page, site.origin), site);
      } finally {
        await context.close();
        await framing.close();
        await site.close();
      }
    });
  }
});
