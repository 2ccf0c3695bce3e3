#!/usr/bin/env bash
# Each front's whole update against the realistic emulated device, without load and with
# stress-ng on every core beside it (scripts/lib/load.sh), in one run: the window's
# (`qtr4-bench-measure update-realistic`), qtr4-cli's (`cli-update-realistic`) and the page's in
# headless Chromium (`bench/web/page-bench.mjs --update-only`, which also takes the page's start on
# localhost). The three run side by side, so that each pass puts the same load on all of them; the
# passes alternate, without load then with it, BENCH_RUNS times (default 3; each pass about 100 s).
# Builds what is missing (the Release benchmark tree in build-bench/, the site in build-web/).
# Prints the table of wall time / device-bound minimum and writes it, with the raw lines, to
# build-bench/bench-load/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
site=${WEB_BUILD_DIR:-$root/build-web}
runs=${BENCH_RUNS:-3}
results=$build/bench-load

. "$root/scripts/lib/xvfb.sh"
. "$root/scripts/lib/load.sh"
[ -n "${DISPLAY:-}" ] || rerun_in_xvfb "$0" "$@"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQTR_BUILD_BENCH=ON -DQTR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target qtr4_bench_measure
[ -f "$site/site/index.html" ] || "$root/scripts/build-web.sh"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)

rm -rf "$results"
mkdir -p "$results"
measure=$build/bench/qtr4-bench-measure
for run in $(seq 1 "$runs"); do
  for load in none stress; do
    [ "$load" = none ] || load_start
    echo "== pass $run of $runs, load: $load (load average $(cut -d' ' -f1 /proc/loadavg))" >&2
    "$measure" update-realistic 0 >>"$results/window-$load.txt" &
    window=$!
    "$measure" cli-update-realistic 0 >>"$results/cli-$load.txt" &
    cli=$!
    QTR_SITE_DIR="$site/site" BENCH_RUNS=1 node "$root/bench/web/page-bench.mjs" --update-only >>"$results/page-$load.txt" &
    page=$!
    # Sampled while the three run: the machine's load as each pass saw it.
    (sleep 60 && cut -d' ' -f1 /proc/loadavg >>"$results/loadavg-$load.txt") &
    sampler=$!
    # Each by its id (a bare `wait` would wait for the stressors too), so that a failed one counts.
    for job in "$window" "$cli" "$page" "$sampler"; do wait "$job"; done
    load_stop
  done
done

python3 "$root/bench/load_table.py" "$results" "$(nproc)" | tee "$results/summary.md"
echo "Table written to $results/summary.md"
