#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/, or $BENCH_BUILD_DIR), runs each measurement
# $BENCH_RUNS times (default 5), prints the table of min / median / max and writes it to
# build-bench/bench-results/summary.md. Without a display it runs under Xvfb, because the
# start-up and idle figures need the window on a screen. Takes about 20 minutes with the Release
# build already in the compiler cache (each of the five runs about 4 minutes, most of it the two
# realistic updates of about 90 s each), and the build's time more without it.
# $BENCH_MODES picks measurements (default: all, "codecs" being the codec benchmark). Each run
# takes every chosen measurement once, so that a slow spell of the machine falls on all of them;
# with BENCH_TOGETHER=1 a run's measurements run side by side, which on a busy machine puts the
# very same load on each (for before-and-after comparisons, not for absolute figures).
# BENCH_LOAD=1 takes each measurement of a run twice, first as it is, then with stress-ng on every
# core beside it (scripts/lib/load.sh, which installs stress-ng), and writes the loaded runs to
# bench-results/loaded/ and their table after the other in summary.md.
# --smoke, for CI: one pass of each measurement but the two realistic updates (about 90 s each;
# the same rigs as the instant ones, with the device timing that update-bus-ceiling runs), idle
# spans of 1 s and the codecs for a moment each, built in the test build (build/, or $BUILD_DIR)
# with the benchmarks added, so that only they are compiled. It shows that every benchmark
# still builds and runs to its end; its numbers are no figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
smoke=0
[ "${1:-}" != --smoke ] || smoke=1
if [ "$smoke" = 1 ]; then
  build=${BENCH_BUILD_DIR:-${BUILD_DIR:-$root/build}}
  configure=(-DQTR_BUILD_BENCH=ON)
  runs=1
  idle_seconds=1
  modes=${BENCH_MODES:-startup update-instant cli-update-instant update-bus-ceiling idle idle-off-screen idle-after-update codecs}
  codec_options=(--benchmark_min_time=0.01)
  results="$build/bench-smoke"
else
  build=${BENCH_BUILD_DIR:-$root/build-bench}
  configure=(-DCMAKE_BUILD_TYPE=Release -DQTR_BUILD_BENCH=ON -DQTR_BUILD_TESTS=OFF)
  runs=${BENCH_RUNS:-5}
  idle_seconds=${BENCH_IDLE_SECONDS:-10}
  modes=${BENCH_MODES:-startup update-instant cli-update-instant update-realistic cli-update-realistic update-bus-ceiling idle idle-off-screen idle-after-update codecs}
  codec_options=()
  results="$build/bench-results"
fi

. "$root/scripts/lib/xvfb.sh"
. "$root/scripts/lib/load.sh"
[ -n "${DISPLAY:-}" ] || rerun_in_xvfb "$0" "$@"

cmake -S "$root" -B "$build" -G Ninja "${configure[@]}" >/dev/null
targets=(qtr4_bench_measure)
case " $modes " in *" codecs "*) targets+=(qtr4_bench_codecs) ;; esac
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$results"
mkdir -p "$results"
measure="$build/bench/qtr4-bench-measure"

loads=(none)
[ "${BENCH_LOAD:-0}" != 1 ] || loads=(none stress)
[ "${BENCH_LOAD:-0}" != 1 ] || mkdir -p "$results/loaded"
loads_seen=()

for run in $(seq 1 "$runs"); do
  for load in "${loads[@]}"; do
    into=$results
    if [ "$load" = stress ]; then
      into=$results/loaded
      load_start
    fi
    loads_seen+=("$load $(cut -d' ' -f1 /proc/loadavg)")
    for mode in $modes; do
      [ "$mode" != codecs ] || continue
      echo "== $mode, run $run of $runs, load: $load" >&2
      if [ "${BENCH_TOGETHER:-0}" = 1 ]; then
        "$measure" "$mode" "$idle_seconds" >>"$into/$mode.txt" &
      else
        "$measure" "$mode" "$idle_seconds" | tee -a "$into/$mode.txt"
      fi
    done
    # Not `wait` alone: it would wait for the stressors too.
    for job in $(jobs -p); do [ "$job" = "$load_pid" ] || wait "$job"; done
    loads_seen[-1]+=" $(cut -d' ' -f1 /proc/loadavg)"
    load_stop
  done
done

case " $modes " in
  *" codecs "*)
    "$build/bench/qtr4-bench-codecs" --benchmark_repetitions="$runs" \
      --benchmark_out="$results/codecs.json" --benchmark_out_format=json "${codec_options[@]}" ;;
esac

{
  [ "$smoke" = 0 ] || echo "Smoke run (one pass, idle spans of $idle_seconds s, the test build): no figures."
  # The processor is counted, not named: the summary is pasted into docs, which name no real model.
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) CPUs;" \
    "load average at start: $load_at_start, at end: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  python3 "$root/bench/summarise.py" "$results"
  if [ "${BENCH_LOAD:-0}" = 1 ]; then
    echo
    seen=$(printf '%s; ' "${loads_seen[@]}")
    echo "With stress-ng --cpu $(nproc) beside each measurement (1-minute load average at each" \
      "pass's start and end: ${seen%; })"
    echo
    python3 "$root/bench/summarise.py" "$results/loaded"
  fi
} >"$results/summary.md"
cat "$results/summary.md"
echo "Table written to $results/summary.md"
