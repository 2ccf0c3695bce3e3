#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh, which installs what is missing) and runs its tests:
# the engine's under Node, then the page's whole suite in headless Chromium and again in headless
# Firefox ESR, against its emulated QTR-4. QTR_BROWSERS="chromium" (or "firefox") runs one only;
# CHROMIUM and FIREFOX name other executables than Debian's. A browser older than the page needs
# is said so in one line, with the version needed, and counts as failed.
# Extra arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}

"$root/scripts/build-web.sh" "$@"
ctest --test-dir "$out/wasm" --output-on-failure

# The page's tests drive Chromium through its DevTools protocol and Firefox through WebDriver BiDi
# with npm's puppeteer-core, and check each state with npm's axe-core: test tooling only, nothing
# of it reaches the page.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
# Each browser runs the whole suite even when the other failed, so one run shows both.
failed=()
for browser in ${QTR_BROWSERS:-chromium firefox}; do
  echo "== the page's tests in headless $browser"
  if ! node "$root/tests/web/browser-version.mjs" "$browser"; then
    failed+=("$browser")
    continue
  fi
  QTR_BROWSER=$browser QTR_SITE_DIR="$out/site" node --test "$root"/tests/web/*.test.mjs || failed+=("$browser")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "the page's tests failed in: ${failed[*]}" >&2
  exit 1
fi
