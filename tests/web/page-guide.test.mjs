// What guides a person who has never updated the QTR-4: the steps on the first screen, and on
// Linux the sequencer's note, short, beside the panel and again in the confirmation.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite } from './site-server.mjs';
import {
  browserName,
  enabledControls,
  expectNoAccessibilityViolations,
  openPage,
  panelState,
  setViewportSize,
  waitForControls,
  waitForPanel,
  waitInPage,
  waitUntilReady,
} from './page-driver.mjs';
import { everyControl, sharedSiteAndBrowser, siteFolder } from './suite.mjs';

// The page's own words, as the site serves them.
const { texts } = await import('../../web/site/js/texts.js');

const shared = sharedSiteAndBrowser();

// A desktop's, a common phone's and the narrowest phone's screen.
const screens = [
  { width: 1280, height: 800 },
  { width: 375, height: 667 },
  { width: 320, height: 568 },
];
const narrowest = screens.at(-1);

// The first steps as the host serves the page, before any script of it has run: the list's tag,
// whether it is hidden, and each item's text.
async function stepsAsServed(origin) {
  const html = await (await fetch(`${origin}/`)).text();
  const list = /<ol id="first-steps"([^>]*)>([\s\S]*?)<\/ol>/.exec(html);
  assert.ok(list, 'the page as served has its first steps');
  return {
    hidden: /\bhidden\b/.test(list[1]),
    items: [...list[2].matchAll(/<li>([^<]*)<\/li>/g)].map((item) => item[1]),
    buttons: ['version-check', 'execute'].map((id) => new RegExp(`<button[^>]* id="${id}"[^>]*>([^<]*)</button>`).exec(html)?.[1]),
  };
}

// The panel's top from the moment the page has been parsed and styled, before its scripts run
// (they wait for the style sheet), until it is ready: what moves it is a shift the person sees.
async function recordPanelTop(page) {
  await page.evaluateOnNewDocument(() => {
    window.qtr4PanelTops = [];
    const note = () => window.qtr4PanelTops.push(document.getElementById('panel').getBoundingClientRect().top);
    const watch = () => {
      note();
      new MutationObserver(note).observe(document.body, { attributes: true, childList: true, characterData: true, subtree: true });
    };
    document.addEventListener('readystatechange', () => {
      if (document.readyState !== 'interactive') return;
      const style = document.querySelector('link[rel="stylesheet"]');
      if (style.sheet) watch();
      else style.addEventListener('load', watch, { once: true });
    });
  });
}

describe('the first screen', () => {
  test('before a run can start, numbered steps above the panel: USB, the Version-up mode, the ports, then the two runs as the panel names them; the lists chosen meanwhile', async () => {
    // The last image held back keeps both runs waiting while the steps are read.
    const site = await serveSite(siteFolder, { held: ['K905MAIN.BIN.gz'] });
    try {
      const served = await stepsAsServed(site.origin);
      const { page, context } = await openPage(shared.browser, `${site.origin}/?demo`, { beforeLoad: recordPanelTop });
      const steps = await waitInPage(
        page,
        () => {
          const list = document.getElementById('first-steps');
          if (!list || list.hidden || list.children.length === 0) return null;
          return { tag: list.tagName, items: [...list.children].map((item) => [item.tagName, item.textContent]) };
        },
        { timeout: 20000, what: 'the first steps' },
      );
      // The lists and the ports are chosen while the images arrive; the runs wait for them.
      const state = await waitForPanel(
        page,
        (seen) => seen.input.options.length > 0 && seen.input.selected >= 0 && seen.output.selected >= 0 && seen.rescan.enabled,
        { timeout: 20000, what: 'both lists with the device chosen' },
      );
      assert.deepEqual(enabledControls(state), ['input', 'output', 'rescan', 'exit'], 'no run can start yet');
      assert.match(await page.$eval('#loading', (line) => line.textContent), /^Loading the firmware images: \d+\.\d of \d+\.\d MB…$/);
      assert.equal(steps.tag, 'OL');
      assert.deepEqual(
        steps.items.map(([tag]) => tag),
        ['LI', 'LI', 'LI', 'LI'],
      );
      const [connect, mode, ports, press] = steps.items.map(([, text]) => text);
      assert.match(connect, /Connect the QTR-4 .*USB/);
      assert.match(mode, /Version-up mode/);
      assert.match(ports, /ports/);
      // The buttons by the names the panel shows, Version Check first.
      assert.deepEqual([state.versionCheck.text, state.execute.text], ['Version Check', 'Execute']);
      const [checkAt, executeAt] = [`"${state.versionCheck.text}"`, `"${state.execute.text}"`].map((name) => press.indexOf(name));
      assert.ok(checkAt >= 0 && executeAt > checkAt, press);
      // The steps stand in the page as the host serves it, shown, naming its buttons: no script
      // fills them in and nothing moves when it runs.
      assert.deepEqual(
        { hidden: served.hidden, items: served.items, buttons: served.buttons },
        { hidden: false, items: steps.items.map(([, text]) => text), buttons: [state.versionCheck.text, state.execute.text] },
      );

      site.release();
      await waitUntilReady(page);
      await waitForControls(page, everyControl);
      const tops = await page.evaluate(() => window.qtr4PanelTops);
      assert.ok(tops.length > 1, `the panel's top read ${tops.length} times`);
      assert.deepEqual([...new Set(tops)], [tops[0]], `the panel never moved: ${JSON.stringify(tops)}`);
      for (const screen of screens) {
        await setViewportSize(page, screen);
        const layout = await page.evaluate(() => {
          const box = (id) => {
            const { top, bottom } = document.getElementById(id).getBoundingClientRect();
            return { top, bottom };
          };
          return {
            steps: box('first-steps'),
            panel: box('panel'),
            lowestButton: Math.max(...['version-check', 'execute', 'exit'].map((id) => box(id).bottom)),
            height: window.innerHeight,
          };
        });
        const at = `at ${screen.width} by ${screen.height}`;
        assert.ok(layout.steps.top >= 0 && layout.steps.bottom <= layout.panel.top, `${at}: the steps stand above the panel`);
        assert.ok(layout.lowestButton <= layout.height, `${at}: the panel's buttons end at ${layout.lowestButton} px, below the screen`);
      }
      await expectNoAccessibilityViolations(page, 'the first screen with its steps');
      await context.close();
    } finally {
      await site.close();
    }
  });
});

// How the sequencer's note stands in `container`: its parts, its line to copy and its disclosure.
function sequencerNoteIn(page, container) {
  return page.evaluate((selector) => {
    const note = document.querySelector(`${selector} .sequencer-note`);
    if (!note) return null;
    // A closed disclosure keeps boxes for its content in Chromium, drawn nowhere.
    const shown = (element) => element.checkVisibility();
    const block = note.querySelector(':scope > .copy-line > pre');
    const details = note.querySelector(':scope > details');
    // The lines the command is drawn on, by the tops of its text's boxes.
    const range = document.createRange();
    range.selectNodeContents(block);
    const lineTops = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
    const blockBox = block.getBoundingClientRect();
    return {
      parts: [...note.children].map((child) => child.tagName),
      copyLine: [...note.querySelector(':scope > .copy-line').children].map((child) => [child.tagName, child.textContent]),
      sentence: note.firstElementChild.textContent,
      block: {
        text: block.textContent,
        elements: [...block.querySelectorAll('*')].map((element) => element.tagName),
        lines: lineTops.size,
        scrolls: block.scrollWidth > block.clientWidth,
        overflowX: getComputedStyle(block).overflowX,
        inside: blockBox.left >= 0 && blockBox.right <= window.innerWidth,
      },
      details: {
        open: details.open,
        summary: details.querySelector('summary').textContent,
        shownBeyondSummary: [...details.children].filter((child) => child.tagName !== 'SUMMARY' && shown(child)).length,
        text: details.textContent,
      },
    };
  }, container);
}

// The confirmation's buttons: whether they are in view, the dialog's text from their top to the
// dialog's inner bottom edge (text scrolled out of the dialog is clipped there, and does not
// count), and the strip between their bottom and that edge, where scrolling text would show.
function confirmationButtons(page) {
  return page.evaluate(() => {
    const dialog = document.getElementById('confirm');
    const row = dialog.querySelector('.dialog-buttons').getBoundingClientRect();
    const edge = dialog.getBoundingClientRect().bottom - Number.parseFloat(getComputedStyle(dialog).borderBottomWidth);
    const under = [...dialog.querySelectorAll('h2, p, pre, summary')]
      .filter((element) => element.checkVisibility())
      .filter((element) => {
        const box = element.getBoundingClientRect();
        return box.bottom > row.top + 0.5 && box.top < edge - 0.5;
      })
      .map((element) => `${element.tagName} "${element.textContent.slice(0, 30)}"`);
    return {
      inView: row.top >= 0 && row.bottom <= window.innerHeight && row.left >= 0 && row.right <= window.innerWidth,
      under,
      stripBelow: Math.max(0, edge - row.bottom),
      scrolls: dialog.scrollHeight > dialog.clientHeight,
    };
  });
}

const places = [
  { name: 'beside the panel', container: '#platform-note', sentence: texts.linuxSequencer, open: async () => {} },
  {
    name: 'in the confirmation',
    container: '#confirm-linux',
    sentence: texts.linuxBeforeUpdate,
    open: async (page) => {
      await page.click('#execute');
      await page.waitForSelector('#confirm[open]', { timeout: 60000 });
    },
    inDialog: true,
  },
];

describe('the note on Linux', () => {
  for (const place of places) {
    test(`${place.name}: one short sentence, the command on one line to copy, and why behind a closed disclosure that a click opens`, async () => {
      const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`);
      assert.match(await page.evaluate(() => navigator.userAgent), /Linux/, 'the page shows this note by a Linux user agent');
      await waitUntilReady(page);
      await waitForControls(page, everyControl);
      await setViewportSize(page, narrowest);
      await place.open(page);

      const note = await sequencerNoteIn(page, place.container);
      assert.ok(note, `a sequencer note in ${place.container}`);
      assert.deepEqual(note.parts, ['P', 'DIV', 'DETAILS']);
      assert.deepEqual(note.copyLine, [['PRE', texts.sequencerCommand], ['BUTTON', texts.copy]]);
      assert.equal(note.sentence, place.sentence);
      assert.equal(note.sentence.match(/[.!?](\s|$)/g).length, 1, `one sentence: ${note.sentence}`);
      assert.ok(note.sentence.split(/\s+/).length <= 25, `a short sentence: ${note.sentence}`);

      // Selecting the block selects the command and nothing else, on one line even at 320 px.
      assert.equal(note.block.text, texts.sequencerCommand);
      assert.deepEqual(note.block.elements, ['CODE']);
      assert.equal(note.block.lines, 1, 'the command is drawn on one line');
      assert.ok(note.block.inside, 'the block stays inside the screen');
      if (note.block.scrolls) assert.match(note.block.overflowX, /^(auto|scroll)$/, 'what does not fit can be scrolled to');

      assert.deepEqual([note.details.open, note.details.summary, note.details.shownBeyondSummary], [false, texts.sequencerDisclosure, 0]);
      if (place.inDialog) {
        const buttons = await confirmationButtons(page);
        assert.ok(buttons.inView, 'as it opens at 320 px, the buttons are in view');
        assert.deepEqual(buttons.under, [], 'as it opens at 320 px, text under the buttons');
      }
      await expectNoAccessibilityViolations(page, `the note ${place.name}, closed`);

      await page.click(`${place.container} summary`);
      const opened = await waitInPage(
        page,
        (selector) => {
          const details = document.querySelector(`${selector} .sequencer-note details`);
          return details.open && [...details.children].every((child) => child.checkVisibility()) && details.textContent;
        },
        { timeout: 30000, what: 'the disclosure open' },
        place.container,
      );
      // Its numbers and words come from the engine and the page's trials.
      for (const said of ['4096 bytes', '4700-byte messages', '"Transfer error occurred."', 'until the computer restarts', texts.sequencerKeptLine])
        assert.ok(opened.includes(said), `the details say ${said}`);
      assert.equal(opened.includes(texts.sequencerInFirefox), browserName() === 'firefox', 'what Firefox needs after the command, in Firefox only');
      if (place.inDialog) {
        // The open details make the dialog scroll at 320 px: its text passes behind the buttons,
        // never below them, and at its end the last line stands above them.
        const scrolled = (to) => page.evaluate((end) => {
          const dialog = document.getElementById('confirm');
          dialog.scrollTop = end ? dialog.scrollHeight : 0;
        }, to);
        await scrolled(false);
        const atTop = await confirmationButtons(page);
        assert.deepEqual([atTop.scrolls, atTop.inView], [true, true], 'with the details open at 320 px, the dialog scrolls and its buttons are in view');
        assert.ok(atTop.stripBelow <= 0.5, `text scrolling behind the buttons shows in ${atTop.stripBelow} px below them`);
        await scrolled(true);
        const atEnd = await confirmationButtons(page);
        assert.ok(atEnd.inView, 'scrolled to the end, the buttons are in view');
        assert.deepEqual(atEnd.under, [], 'scrolled to the end, text under the buttons');
      }
      await expectNoAccessibilityViolations(page, `the note ${place.name}, open`);
      await context.close();
    });
  }
});

describe('the command to copy', () => {
  // The browser's clipboard as the page finds it: one that takes the text, and one that refuses
  // (no permission, or a page not served securely), where the page selects the line instead.
  const clipboards = [
    { name: 'a clipboard that takes it', refuses: false, said: texts.copied },
    { name: 'a clipboard that refuses', refuses: true, said: texts.copySelected },
  ];
  for (const clipboard of clipboards) {
    test(`"Copy" with ${clipboard.name}: the whole command, and the button says what happened`, async () => {
      const { page, context } = await openPage(shared.browser, `${shared.site.origin}/?demo`, {
        beforeLoad: (page) =>
          page.evaluateOnNewDocument((refuses) => {
            window.qtr4Copied = [];
            const writeText = async (text) => {
              if (refuses) throw new DOMException('refused', 'NotAllowedError');
              window.qtr4Copied.push(text);
            };
            Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
          }, clipboard.refuses),
      });
      await waitUntilReady(page);
      await setViewportSize(page, narrowest);
      await page.click('#platform-note .copy-line button');
      const after = await waitInPage(
        page,
        (said) => {
          const button = document.querySelector('#platform-note .copy-line button');
          return button.textContent === said && { copied: window.qtr4Copied, selected: window.getSelection().toString() };
        },
        { timeout: 30000, what: `the button saying "${clipboard.said}"` },
        clipboard.said,
      );
      if (clipboard.refuses) assert.deepEqual(after, { copied: [], selected: texts.sequencerCommand });
      else assert.deepEqual(after.copied, [texts.sequencerCommand]);
      await context.close();
    });
  }
});
