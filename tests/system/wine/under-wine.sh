#!/usr/bin/env bash
# Runs one GUI test script whose program starts under Wine, inside the test's X server: the Wine
# prefix is made first (its first start takes long and must not count against the script's
# waits), and after the script the Wine server is waited for, so that no Wine process outlives
# the X server it drew on.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the GUI tests}"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
"$@"
status=$?
wineserver -k 2>/dev/null
wineserver -w
exit $status
