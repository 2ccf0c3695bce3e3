#!/usr/bin/env bash
# Builds the test suites with sanitizers and runs them: "address,undefined" into build-asan (every
# suite), "thread" into build-tsan (the suites whose code runs threads, below). Pass one of them
# to run only that one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address,undefined thread)

# ThreadSanitizer finds races only where threads run: the engine's worker under the window and
# its teardown (update/), the link's waits for replies (device/), the emulated device and its
# clock (emulator/), the command line's signal and question threads (cli/). The window's layout
# and looks (ui/), the panel's rules (panel/), the images (firmware/) and the ports' names and
# sleeps (platform/) run on one thread, so it would only compile and run them again, at five
# to ten times their cost.
thread_suites=(device update emulator cli)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

for kind in "${kinds[@]}"; do
  targets=()
  tests=(-E '^(gui|vm)\.')
  case $kind in
    thread)
      build=$root/build-tsan
      targets=(--target "${thread_suites[@]/%/_tests}")
      tests=(-L "^($(IFS='|'; echo "${thread_suites[*]}"))\$")
      ;;
    *) build=$root/build-asan ;;
  esac
  echo "== sanitizers: $kind"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQTR_SANITIZE="$kind" \
    -DQTR_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" "${targets[@]}"
  # The GUI and VM tests start whole programs in X servers and VMs; they run in the plain build.
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${tests[@]}"
done
