# Helpers for GUI tests of the real program under Xvfb: source this file.
# Needs: xdotool, ImageMagick's import. DISPLAY must point at a running X server.

# start_program PROGRAM [ARGUMENTS...]: starts it in the background as $pid, killed when the
# test script exits
start_program() {
  "$@" &
  pid=$!
  trap 'kill -9 $pid 2>/dev/null' EXIT
}

# The title of the program's main window, which holds the panel.
main_title="QTR-4 Firmware Updater"

# gui_fail MESSAGE: ends the test through the script's own fail() when it has one
gui_fail() {
  if declare -F fail >/dev/null; then
    fail "$@"
  fi
  echo "FAIL: $*"
  exit 1
}

# window_geometry WINDOW: sets WIN_X, WIN_Y, WIN_WIDTH and WIN_HEIGHT; fails when the window does
# not answer (it is gone, or not mapped yet)
window_geometry() {
  local output X="" Y="" WIDTH="" HEIGHT="" WINDOW="" SCREEN=""
  output=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
  eval "$output"
  [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || return 1
  WIN_X=$X WIN_Y=$Y WIN_WIDTH=$WIDTH WIN_HEIGHT=$HEIGHT
}

# window_titled TITLE: prints the id of a window with that title that answers, if there is one.
# An id found by title can belong to a window that is replaced a moment later, so each is asked.
window_titled() {
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    window_geometry "$id" && { echo "$id"; return 0; }
  done
  return 1
}

# wait_for_window TITLE SECONDS -> prints the window id
wait_for_window() {
  local title=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 10))); do
    window_titled "$title" && return 0
    sleep 0.1
  done
  return 1
}

# The panel's top-left corner on the screen: the window's client area ends with the panel, which
# is 500 x 210, so the title bar is whatever lies above it. When WINDOW no longer answers, the
# main window is looked up again by its title.
panel_origin() {
  local id=$1
  for _ in $(seq 1 50); do
    if window_geometry "$id"; then
      PANEL_X=$((WIN_X + (WIN_WIDTH - 500) / 2))
      PANEL_Y=$((WIN_Y + WIN_HEIGHT - 210 - (WIN_WIDTH - 500) / 2))
      return 0
    fi
    sleep 0.1
    id=$(window_titled "$main_title") || id=$1
  done
  gui_fail "the window \"$main_title\" (id $1) does not answer"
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

# is_main_window WINDOW: whether it is the main window, or one that replaced it
is_main_window() {
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$main_title" ]
}

# wait_for_box PID MAIN_WINDOW SECONDS -> prints the id of a visible window of PID other than the
# main window (a message box)
wait_for_box() {
  local pid=$1 main=$2 seconds=$3 id
  for _ in $(seq 1 $((seconds * 10))); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if [ "$id" != "$main" ] && ! is_main_window "$id"; then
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
