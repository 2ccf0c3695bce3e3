#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for FUZZ_SECONDS (default 60). Run longer with e.g. FUZZ_SECONDS=3600 scripts/fuzz.sh.
# New inputs that reach new code are kept in build-fuzz/corpus/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
"$root/scripts/install-deps.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQTR_BUILD_TESTS=OFF -DQTR_BUILD_FUZZERS=ON -DQTR_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" --target replydecoder_fuzzer codec_fuzzer

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=0
for target in reply_decoder codec; do
  binary="$build/tests/fuzz/${target//_/}_fuzzer"
  corpus="$build/corpus/$target"
  seeds="$root/tests/fuzz/corpus/${target/codec/codecs}"
  mkdir -p "$corpus"
  log="$build/$target.log"
  echo "== $target: ${seconds}s"
  status=0
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -max_len=20000 \
    "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  grep -E "^(stat::|#[0-9]+ *DONE|INFO: Seed|==[0-9]+==ERROR)" "$log" || true
  # libFuzzer ends with status 0 and "Done N runs" only when it ran out its time without a finding.
  if [ "$status" -ne 0 ] ||
    grep -qE "ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error|deadly signal" "$log"; then
    echo "FAIL: $target ended with status $status or a finding; see $log"
    exit 1
  fi
  if ! grep -qE "^Done [0-9]+ runs in" "$log"; then
    echo "FAIL: $target did not run for its time; see $log"
    exit 1
  fi
done
echo "fuzzers: no faults found"
