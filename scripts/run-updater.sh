#!/usr/bin/env bash
# Installs what is missing, builds, and starts the updater. Without a display it starts the
# updater under Xvfb, saves a screenshot of its window, prints the path and ends it.
# Set QTR_DEMO=1 to start the demo build, which lists an emulated QTR-4 beside the real ports.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DQTR_BUILD_TESTS=OFF >/dev/null

program="$root/build/app/qtr4-updater"
if [ "${QTR_DEMO:-0}" = 1 ]; then
  program="$root/build/emulator/qtr4-updater-demo"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

shot="$root/build/screenshots/updater-window.png"
mkdir -p "$(dirname "$shot")"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 1 100); do
    xdotool search --name "QTR-4 Firmware Updater" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  import -window root "$2"
  kill $pid; wait $pid 2>/dev/null || true
' _ "$program" "$shot"
echo "No display: the updater ran under Xvfb. Screenshot of its window: $shot"
