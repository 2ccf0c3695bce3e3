#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh, which installs what is missing) and runs its tests:
# the engine's under Node, then the page in headless Chromium against its emulated QTR-4. Extra
# arguments go to the configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}

"$root/scripts/build-web.sh" "$@"
ctest --test-dir "$out/wasm" --output-on-failure

# The page's tests drive Chromium through its DevTools protocol with npm's puppeteer-core: test
# tooling only, nothing of it reaches the page.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
QTR_SITE_DIR="$out/site" node --test "$root"/tests/web/*.test.mjs
