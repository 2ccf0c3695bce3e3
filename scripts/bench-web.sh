#!/usr/bin/env bash
# The web page's benchmark (bench/web/page-bench.mjs) in headless Chromium: builds the site when it
# is missing. BENCH_RUNS runs of each figure (default 3). --smoke (or QTR_BENCH_SHORT=1): each
# figure once against the instant emulated device, a check for CI that it still runs through.
# --load takes every figure again with stress-ng on every core beside it (scripts/lib/load.sh);
# scripts/bench-load.sh sets the page's update beside the window's and qtr4-cli's in one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}
[ -f "$out/site/index.html" ] || "$root/scripts/build-web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
loaded=0
args=()
for arg in "$@"; do
  if [ "$arg" = --load ]; then loaded=1; else args+=("$arg"); fi
done
echo "== without load (load average $(cut -d' ' -f1-3 /proc/loadavg))"
QTR_SITE_DIR="$out/site" node "$root/bench/web/page-bench.mjs" "${args[@]}"
if [ "$loaded" = 1 ]; then
  . "$root/scripts/lib/load.sh"
  load_start
  echo "== with stress-ng --cpu $(nproc) (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  QTR_SITE_DIR="$out/site" node "$root/bench/web/page-bench.mjs" "${args[@]}"
  echo "   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
  load_stop
fi
