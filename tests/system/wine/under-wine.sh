#!/usr/bin/env bash
# Runs one GUI test script whose program starts under Wine, inside the test's X server: the Wine
# prefix is made first (its first start takes long and must not count against the script's
# waits), and after the script the Wine server is waited for, so that no Wine process outlives
# the X server it drew on.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the GUI tests}"
. "$(dirname "$0")/../../../scripts/lib/wine.sh"
wine_prefix_start "$WINEPREFIX"
"$@"
status=$?
wine_prefix_end
exit $status
