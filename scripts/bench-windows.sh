#!/usr/bin/env bash
# Measures the Windows build's whole update under Wine and Xvfb: against the instant and the
# realistic emulated device, $BENCH_RUNS times each (default 5), one process per run. Prints the
# table of min / median / max and writes it to build-windows/bench-results/summary.md (the raw
# runs lie beside it). Takes about 10 minutes on 2 cores.
#
# The measurement program is built in the Windows tree (build-windows/, or $WINDOWS_BUILD_DIR):
# an existing tree is only reconfigured with the benchmarks on and that one program built; a
# missing tree is made by scripts/build-windows.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
runs=${BENCH_RUNS:-5}

. "$root/scripts/lib/xvfb.sh"
. "$root/scripts/lib/wine.sh"
if ! in_own_xvfb; then
  if [ -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/windows/install-deps.sh"
    cmake -S "$root" -B "$build" -DQTR_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" -j "${JOBS:-$(nproc)}" --target qtr4_bench_measure
  else
    "$root/scripts/build-windows.sh" -DQTR_BUILD_BENCH=ON -DQTR_BUILD_TESTS=OFF
  fi
  [ -n "${DISPLAY:-}" ] || rerun_in_xvfb "$0" "$@"
fi

# Wine in a prefix of its own in the build tree, made before the first run, so that its making
# counts against no run; its server ends before the X server that xvfb-run started does.
wine_prefix_start "$build/wine-prefix-bench"
trap wine_prefix_end EXIT

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
measure="$build/bench/qtr4-bench-measure.exe"

for mode in update-instant update-realistic; do
  for run in $(seq 1 "$runs"); do
    echo "== $mode, run $run of $runs" >&2
    # Only the program's line of figures: Wine may print notes of its own.
    wine "$measure" "$mode" | grep -E '^[a-z_]+=' | tee -a "$results/$mode.txt"
  done
done

{
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') under $(wine --version 2>/dev/null | head -1)" \
    "on $(nproc) CPUs at $(awk -F': *' '/^cpu MHz/ { printf "%.0f", $2; exit }' /proc/cpuinfo) MHz;" \
    "load average at start: $load_at_start, at end: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  python3 "$root/bench/summarise.py" "$results"
} >"$results/summary.md"
cat "$results/summary.md"
echo "Table written to $results/summary.md"
