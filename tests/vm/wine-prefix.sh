#!/usr/bin/env bash
# Makes a Wine prefix on the host for the VM's Wine runs (about 700 MB; made once, then kept):
# the VM sees it read-only through its shared root with a throw-away layer on top, and making one
# there would take many minutes of software emulation.
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
prefix=$1
[ -f "$prefix/system.reg" ] && [ -d "$prefix/drive_c/windows/system32" ] && exit 0
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  wineboot -i >/dev/null 2>&1
WINEPREFIX=$(cd "$prefix" && pwd) wineserver -w
