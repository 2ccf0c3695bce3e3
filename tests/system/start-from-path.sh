#!/usr/bin/env bash
# The program started by its bare name from the PATH, through a symbolic link and from another
# working directory, as a desktop or a shell starts the installed /usr/bin/qtr4-updater: it
# still finds its images beside itself, so its window appears with no message box before it.
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"

bin=$(mktemp -d)
ln -s "$program" "$bin/$program_name"
cd /
PATH="$bin:$PATH" start_program "$program_name"
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$bin"' EXIT

if ! window=$(wait_for_window_alone "$pid" 20); then
  screenshot "$shots/started-from-path.png"
  echo "FAIL: started from the PATH, the program did not show its window alone"
  exit 1
fi
screenshot "$shots/started-from-path.png"
echo "PASS: started as \"$program_name\" from the PATH, the window appeared with no message box"
