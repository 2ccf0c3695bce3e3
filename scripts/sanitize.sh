#!/usr/bin/env bash
# Builds the whole test suite with sanitizers and runs it: "address,undefined" into build-asan,
# "thread" into build-tsan. Pass one of them to run only that one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address,undefined thread)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"

for kind in "${kinds[@]}"; do
  case $kind in
    thread) build=$root/build-tsan ;;
    *) build=$root/build-asan ;;
  esac
  echo "== sanitizers: $kind"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQTR_SANITIZE="$kind" \
    -DQTR_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j "$(nproc)"
  # The GUI and VM tests start whole programs in X servers and VMs; they run in the plain build.
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E '^(gui|vm)\.'
done
