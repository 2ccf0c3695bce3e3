#!/usr/bin/env bash
# Installs what is missing, builds, and starts the updater. Without a display it starts the
# updater under Xvfb, saves a screenshot of its window, prints the path and ends it.
# Set QTR_DEMO=1 to start the demo build, which lists an emulated QTR-4 beside the real ports.
# Usage: run-updater.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
. "$root/scripts/lib/xvfb.sh"
if ! in_own_xvfb; then
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" -DQTR_BUILD_TESTS=OFF >/dev/null
fi

. "$build/product.sh"
program="$build/app/$program_name"
if [ "${QTR_DEMO:-0}" = 1 ]; then
  program="$build/emulator/qtr4-updater-demo"
fi

if [ -n "${DISPLAY:-}" ] && ! in_own_xvfb; then
  exec "$program"
fi

rerun_in_xvfb "$0" "$@"
export QTR_PRODUCT_FILE=$build/product.sh
. "$root/scripts/lib/gui.sh"
shot="$build/screenshots/updater-window.png"
mkdir -p "$(dirname "$shot")"
start_program "$program"
if ! wait_for_window "$main_title" 30 >/dev/null; then
  screenshot "$shot"
  echo "No display: the updater ran under Xvfb, but its window did not appear within 30 s." \
    "Screenshot of the screen: $shot" >&2
  exit 1
fi
sleep 1
screenshot "$shot"
if ! kill "$pid" 2>/dev/null; then
  echo "The updater ended by itself before it was asked to; screenshot: $shot" >&2
  exit 1
fi
wait "$pid" 2>/dev/null || true
echo "No display: the updater ran under Xvfb. Screenshot of its window: $shot"
