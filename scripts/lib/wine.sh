# shellcheck shell=bash
# Wine in a prefix of the caller's, quiet and without asking to install Mono or Gecko: source
# this file.

# wine_prefix_start PREFIX: uses PREFIX for every later wine call, makes it if needed and waits
# until it is ready, so that its making counts against no later wait
wine_prefix_start() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
}

# wine_prefix_end: ends the prefix's Wine server and waits for it, so that no Wine process
# outlives the X server it drew on
wine_prefix_end() {
  wineserver -k 2>/dev/null || true
  wineserver -w || true
}
