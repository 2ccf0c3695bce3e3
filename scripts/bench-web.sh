#!/usr/bin/env bash
# The web page's benchmark (bench/web/page-bench.mjs) in headless Chromium: builds the site when it
# is missing. BENCH_RUNS runs of each figure (default 3). --smoke (or QTR_BENCH_SHORT=1): each
# figure once against the instant emulated device, a check for CI that it still runs through.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}
[ -f "$out/site/index.html" ] || "$root/scripts/build-web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
QTR_SITE_DIR="$out/site" node "$root/bench/web/page-bench.mjs" "$@"
