#!/usr/bin/env bash
# The program started by its bare name from the PATH, through a symbolic link and from another
# working directory, as a desktop or a shell starts the installed /usr/bin/qtr4-updater: it
# still finds its images beside itself, so its window appears with no message box before it.
set -u
program=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gui-lib.sh"
mkdir -p "$shots"

bin=$(mktemp -d)
ln -s "$program" "$bin/qtr4-updater"
cd /
PATH="$bin:$PATH" start_program qtr4-updater
trap 'kill -9 $pid 2>/dev/null; rm -rf "$bin"' EXIT

if ! window=$(wait_for_window "QTR-4 Firmware Updater" 20); then
  echo "FAIL: no window titled \"QTR-4 Firmware Updater\" appeared; windows of the program:"
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    echo "  \"$(xdotool getwindowname "$id")\""
  done
  exit 1
fi
sleep 1
others=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true)
screenshot "$shots/started-from-path.png"
if [ -n "$others" ]; then
  echo "FAIL: besides the window, the program shows: $(xdotool getwindowname "${others%%$'\n'*}")"
  exit 1
fi
echo "PASS: started as \"qtr4-updater\" from the PATH, the window appeared with no message box"
