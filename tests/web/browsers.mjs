// Starts the browser the page's tests run in: Debian's Chromium (over the DevTools protocol) or
// Debian's Firefox ESR (over WebDriver BiDi), both through puppeteer-core, both headless.
// QTR_BROWSER=chromium|firefox picks one; CHROMIUM and FIREFOX name other executables
// (executableOf).
import puppeteer from 'puppeteer-core';

export const browserNames = ['chromium', 'firefox'];

// The browser's executable: Debian's, or the one $CHROMIUM or $FIREFOX names (say, an older
// version unpacked elsewhere).
export function executableOf(name) {
  return name === 'firefox' ? (process.env.FIREFOX ?? '/usr/bin/firefox-esr') : (process.env.CHROMIUM ?? '/usr/bin/chromium');
}

export function browserName() {
  const name = process.env.QTR_BROWSER ?? 'chromium';
  if (!browserNames.includes(name)) throw new Error(`QTR_BROWSER=${name}: not one of ${browserNames.join(', ')}`);
  return name;
}

// Firefox's Web MIDI without the site-permission add-on and without a prompt: `gated` false lets a
// page ask without the add-on; `midi.prompt.testing` answers the prompt itself, allowing when
// `media.navigator.permission.disabled` is true and refusing when it is false.
export function firefoxMidiPrefs({ allow = true } = {}) {
  return {
    'dom.webmidi.enabled': true,
    'dom.webmidi.gated': false,
    'midi.prompt.testing': true,
    'media.navigator.permission.disabled': allow,
  };
}

// The machine's network reaches no browser vendor: without these Chromium keeps trying (and
// failing) to reach its update, sync and field-trial servers while the tests run.
const quietChromium = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--disable-default-apps',
];

// Firefox's own calls home that puppeteer's profile leaves on, for the same reason.
const quietFirefox = {
  'app.update.enabled': false,
  'app.update.auto': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
};

// Launches the browser. `options` go to puppeteer's launch (timeouts, say); `args` to the
// browser's command line; `prefs` into Firefox's profile (on top of the MIDI ones). Chromium
// refuses to start as root with its sandbox on, so only then is the sandbox turned off: a person
// running the tests as themselves keeps it.
export async function launchBrowser({ name = browserName(), options = {}, args = [], prefs = {} } = {}) {
  if (name === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: executableOf(name),
      headless: true,
      args,
      extraPrefsFirefox: { ...quietFirefox, ...firefoxMidiPrefs(), ...prefs },
      ...options,
    });
  }
  const asRoot = process.getuid?.() === 0;
  return puppeteer.launch({
    browser: 'chrome',
    executablePath: executableOf(name),
    headless: true,
    args: [...(asRoot ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage', ...quietChromium, ...args],
    ...options,
  });
}
