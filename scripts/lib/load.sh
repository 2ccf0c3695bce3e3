# shellcheck shell=bash
# The benchmarks' load: stress-ng's CPU stressors on every core beside the measurement, so that
# the figures show what a busy machine does to each front. Source this file; it installs stress-ng
# when it is missing (scripts/lib/packages.sh).
# shellcheck source=packages.sh
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

load_pid=

# load_start: one CPU stressor per core, until load_stop (or the script's exit)
load_start() {
  command -v stress-ng >/dev/null || install_packages stress-ng
  stress-ng --cpu "$(nproc)" --quiet &
  load_pid=$!
  trap load_stop EXIT
  # The stressors' own start-up is no part of the load being measured.
  sleep 2
}

# load_stop: ends the stressors load_start began, and waits for them
load_stop() {
  [ -n "$load_pid" ] || return 0
  kill -INT "$load_pid" 2>/dev/null || true
  wait "$load_pid" 2>/dev/null || true
  load_pid=
}
