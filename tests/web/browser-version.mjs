// Says in one line which browser the page's tests will run in, or, when it is older than the page
// needs (web/site/js/browser-needs.js), which version it needs, and then fails.
//   node tests/web/browser-version.mjs chromium|firefox
import { execFileSync } from 'node:child_process';
import { executableOf } from './browsers.mjs';
import { oldestBrowsers } from '../../web/site/js/browser-needs.js';

const name = process.argv[2];
const executable = executableOf(name);
// Debian's Chromium starts through a shell script that complains on stderr about nothing of ours.
const said = execFileSync(executable, ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
const major = Number(/(\d+)\./.exec(said)?.[1]);
const needed = oldestBrowsers[name];
const title = name === 'firefox' ? 'Firefox' : 'Chromium';
if (!(major >= needed)) {
  console.log(`${executable} (${said}) is too old for the page: it needs ${title} ${needed} or later`);
  process.exit(1);
}
console.log(`${said} (${executable})`);
