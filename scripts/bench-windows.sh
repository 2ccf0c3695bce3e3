#!/usr/bin/env bash
# Measures the Windows build under Wine and Xvfb: its whole update against the instant and the
# realistic emulated device, and its idle CPU with the window on screen and after a completed
# update ($BENCH_IDLE_SECONDS each, default 10), $BENCH_RUNS times
# each (default 5), one process per run; $BENCH_MODES picks some of the four measurements
# (default all, e.g. BENCH_MODES="idle idle-after-update"); BENCH_POINTER=away moves the pointer
# off the window for the idle span with the window on screen (default: where Wine puts it, in the
# middle of the screen, over the window); the wake-ups are counted from $BENCH_SETTLE_SECONDS
# (default 2) after the window appears, when the pointer has moved, until 2 s before the idle
# span ends. Prints the table of min / median /
# max and writes it to build-windows/bench-results/summary.md (the raw runs lie beside it). Takes
# about 12 minutes on 2 cores.
#
# The measurement program is built in the Windows tree (build-windows/, or $WINDOWS_BUILD_DIR):
# an existing tree is only reconfigured with the benchmarks on and that one program built; a
# missing tree is made by scripts/build-windows.sh.
#
# --smoke, for CI: one pass each of the instant update, the update behind the bus-ceiling wire
# (the device timing of the realistic one, in a fifth of its 90 s), and the idle measurements over
# spans of 4 s (the wake-ups counted over the last second but two), so that every measurement
# still runs to its end under Wine; its numbers are no figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
smoke=0
[ "${1:-}" != --smoke ] || smoke=1
if [ "$smoke" = 1 ]; then
  runs=1
  idle_seconds=4
  settle_seconds=1
  modes=${BENCH_MODES:-update-instant update-bus-ceiling idle idle-after-update}
  results="$build/bench-smoke"
else
  runs=${BENCH_RUNS:-5}
  idle_seconds=${BENCH_IDLE_SECONDS:-10}
  settle_seconds=${BENCH_SETTLE_SECONDS:-2}
  modes=${BENCH_MODES:-update-instant update-realistic idle idle-after-update}
  results="$build/bench-results"
fi
pointer=${BENCH_POINTER:-over}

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
rm -rf "$results"
mkdir -p "$results"
measure="$build/bench/qtr4-bench-measure.exe"

# Wake-ups (context switches) of every Linux thread of process $1 so far.
context_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(nonvoluntary|voluntary)_ctxt_switches:/ { total += $2 } END { print total + 0 }'
}

# CPU time in ns that every Linux thread of process $1 has run so far (exact, where Wine's own
# process times come in 10 ms steps).
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%.0f", total }'
}

# The process id of this prefix's Wine server, which does the waiting, the timers and the message
# queues of every Wine thread: part of what an idle Wine program costs.
wine_server_of_prefix() {
  local pid
  for pid in $(pgrep -x wineserver64) $(pgrep -x wineserver); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid" && return
  done
}

# Runs the idle measurement with the window on screen and counts the process's wake-ups from
# outside, which Windows gives no plain figure for: over the middle of the idle span, which
# begins a second after the window appears. Wine keeps the process id of `wine`. Over the same
# span it reads the CPU time of the process and of the Wine server from outside, into
# idle-outside.txt.
measure_idle_with_wakeups() {
  local output program before after stretch=$((idle_seconds - settle_seconds - 2)) rate=unavailable server
  local cpu_before cpu_after server_before server_after
  output=$(mktemp)
  wine "$measure" idle "$idle_seconds" >"$output" &
  program=$!
  for _ in $(seq 1 600); do
    xdotool search --onlyvisible --pid "$program" >/dev/null 2>&1 && break
    sleep 0.1
  done
  server=$(wine_server_of_prefix)
  # Wine follows a pointer over a window with a timer until it leaves (see docs/wine.md).
  [ "$pointer" != away ] || xdotool mousemove 0 0
  if [ "$stretch" -gt 0 ] && sleep "$settle_seconds" && before=$(context_switches "$program") &&
    cpu_before=$(cpu_ns "$program") && server_before=$(cpu_ns "${server:-0}") &&
    sleep "$stretch" && kill -0 "$program" 2>/dev/null; then
    after=$(context_switches "$program")
    cpu_after=$(cpu_ns "$program")
    server_after=$(cpu_ns "${server:-0}")
    rate=$(awk -v n=$((after - before)) -v s="$stretch" 'BEGIN { printf "%.1f", n / s }')
    awk -v p=$((cpu_after - cpu_before)) -v w=$((server_after - server_before)) -v s="$stretch" \
      'BEGIN { printf "idle_cpu_percent=%.4f wineserver_cpu_percent=%.4f\n", p / s / 1e7, w / s / 1e7 }' \
      >>"$results/idle-outside.txt"
  fi
  wait "$program"
  grep -E '^[a-z_]+=' "$output" | sed "s/idle_wakeups_per_s=unavailable/idle_wakeups_per_s=$rate/"
  rm -f "$output"
}

# take_measurement MODE: the program's line of figures (Wine may print notes of its own). Once,
# in CI's first run in a new prefix, it came back without one and without a word; what Wine said
# and its exit status are shown then, and the measurement is taken once more.
take_measurement() {
  local said status attempt
  for attempt in 1 2; do
    status=0
    said=$(wine "$measure" "$1" "$idle_seconds" 2>&1) || status=$?
    if grep -E '^[a-z_]+=' <<<"$said"; then
      return 0
    fi
    echo "the $1 measurement gave no figures (attempt $attempt, exit status $status); Wine said:" >&2
    tail -n 20 <<<"$said" >&2
  done
  return 1
}

for mode in $modes; do
  for run in $(seq 1 "$runs"); do
    echo "== $mode, run $run of $runs" >&2
    if [ "$mode" = idle ]; then
      measure_idle_with_wakeups
    else
      take_measurement "$mode"
    fi | tee -a "$results/$mode.txt"
  done
done

{
  [ "$smoke" = 0 ] || echo "Smoke run (one pass, idle spans of $idle_seconds s): no figures."
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') under $(wine --version 2>/dev/null | head -1)" \
    "on $(nproc) CPUs at $(awk -F': *' '/^cpu MHz/ { printf "%.0f", $2; exit }' /proc/cpuinfo) MHz;" \
    "load average at start: $load_at_start, at end: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  python3 "$root/bench/summarise.py" "$results"
} >"$results/summary.md"
cat "$results/summary.md"
echo "Table written to $results/summary.md"
