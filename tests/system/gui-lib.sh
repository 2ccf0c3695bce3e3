# Helpers for GUI tests of the real program under Xvfb: source this file.
# Needs: xdotool, ImageMagick's import. DISPLAY must point at a running X server.

# start_program PROGRAM [ARGUMENTS...]: starts it in the background as $pid, killed when the
# test script exits
start_program() {
  "$@" &
  pid=$!
  trap 'kill -9 $pid 2>/dev/null' EXIT
}

# wait_for_window TITLE SECONDS -> prints the id of the shown window with that title (a program
# may also make hidden windows of that title, as JUCE's Windows build does under Wine). Where
# starting takes long (a program under Wine), WINDOW_WAIT_SECONDS raises SECONDS.
wait_for_window() {
  local title=$1 seconds=$2 id=""
  [ "${WINDOW_WAIT_SECONDS:-0}" -gt "$seconds" ] && seconds=$WINDOW_WAIT_SECONDS
  for _ in $(seq 1 $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The panel's top-left corner on the screen: the window's client area ends with the panel, which
# is 500 x 210, so the title bar is whatever lies above it.
panel_origin() {
  local id=$1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  PANEL_X=$((X + (WIDTH - 500) / 2))
  PANEL_Y=$((Y + HEIGHT - 210 - (WIDTH - 500) / 2))
}

# click_panel WINDOW X Y: clicks at panel coordinates
click_panel() {
  panel_origin "$1"
  xdotool mousemove --sync $((PANEL_X + $2)) $((PANEL_Y + $3)) click 1
}

screenshot() {
  import -window root "$1"
}

# wait_for_exit PID SECONDS -> returns the process's status, or 124 when it is still running
wait_for_exit() {
  local pid=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      return $?
    fi
    sleep 0.05
  done
  return 124
}

# is_shadow WINDOW: true for a thin strip, such as the four drop-shadow windows JUCE's Windows
# build puts around each of its windows
is_shadow() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  [ "${WIDTH:-0}" -lt 40 ] || [ "${HEIGHT:-0}" -lt 40 ]
}

# wait_for_box PID MAIN_WINDOW SECONDS -> prints the id of a visible window of PID other than the
# main window and its shadows (a message box)
wait_for_box() {
  local pid=$1 main=$2 seconds=$3 id
  for _ in $(seq 1 $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if [ "$id" != "$main" ] && ! is_shadow "$id"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# dismiss_box WINDOW: presses the box's "OK" with the return key
dismiss_box() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
}

# wait_for_box_gone PID WINDOW SECONDS
wait_for_box_gone() {
  for _ in $(seq 1 $(($3 * 10))); do
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -qx "$2" || return 0
    sleep 0.1
  done
  return 1
}
