# Wine's desktop for programs under software emulation: source this file, then
#   start_wine_desktop SECONDS LOG
# returns once a Wine program has a window on the X server, and keeps that program running as
# desktop_keeper_pid. Wine starts its desktop process (explorer.exe) on a program's first window
# and waits 10 s for it; under qemu's software emulation explorer needs longer, so that first
# program gets no window driver at all ("The explorer process failed to start"), and explorer
# closes again once no Wine program is left. A program that stays keeps it open for the next.
start_wine_desktop() {
  local deadline=$((SECONDS + $1)) log=$2 window attempt_end
  # A start that got no window driver may stay without a window: it still keeps explorer open
  # while it starts, so it is left running and the next start tried beside it.
  while [ "$SECONDS" -lt "$deadline" ]; do
    WINEDEBUG=-all wine notepad.exe >>"$log" 2>&1 &
    desktop_keeper_pid=$!
    attempt_end=$((SECONDS + 45))
    while kill -0 "$desktop_keeper_pid" 2>/dev/null && [ "$SECONDS" -lt "$attempt_end" ]; do
      window=$(xdotool search --onlyvisible --name 'Notepad' 2>/dev/null | head -n 1)
      if [ -n "$window" ]; then
        # Out of the way of the windows under test, in the screen's bottom-right corner.
        xdotool windowmove "$window" 1000 740 2>/dev/null
        return 0
      fi
      sleep 1
    done
  done
  return 1
}
