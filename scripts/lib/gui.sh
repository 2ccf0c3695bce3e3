# Helpers for driving the real program's window in an X server (the GUI tests, the package
# tests, scripts/run-updater.sh): source this file with QTR_PRODUCT_FILE naming the build's
# product.sh (the product's names; CTest sets it for the GUI tests).
# Needs: xdotool, ImageMagick's import. DISPLAY must point at a running X server.

# gui_test_arguments PROGRAM SHOTS_DIR: takes the two arguments every GUI test script begins with
# as program and shots, and makes the screenshots' folder
gui_test_arguments() {
  program=$1
  shots=$2
  mkdir -p "$shots"
}

# start_program PROGRAM [ARGUMENTS...]: starts it in the background as $pid, killed when the
# test script exits
start_program() {
  "$@" &
  pid=$!
  trap 'kill -9 $pid 2>/dev/null || true' EXIT
}

. "${QTR_PRODUCT_FILE:?QTR_PRODUCT_FILE must name product.sh of a configured build}"
# The title of the program's main window, which holds the panel.
main_title=$product_name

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

# window_titled TITLE: prints the id of a shown window with that title that answers, if there is
# one. An id found by title can belong to a window that is replaced a moment later, so each is
# asked; a program may also make hidden windows of that title, as JUCE's Windows build does under
# Wine.
window_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    window_geometry "$id" && { echo "$id"; return 0; }
  done
  return 1
}

# wait_for_window TITLE SECONDS -> prints the window id. Where starting takes long (a program
# under Wine), WINDOW_WAIT_SECONDS raises SECONDS.
wait_for_window() {
  local title=$1 seconds=$2
  [ "${WINDOW_WAIT_SECONDS:-0}" -gt "$seconds" ] && seconds=$WINDOW_WAIT_SECONDS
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

# is_shadow WINDOW: true for a thin strip, such as the four drop-shadow windows JUCE's Windows
# build puts around each of its windows
is_shadow() {
  window_geometry "$1" && { [ "$WIN_WIDTH" -lt 40 ] || [ "$WIN_HEIGHT" -lt 40 ]; }
}

# box_shown PID MAIN_WINDOW -> prints the id of a visible window of PID other than the main window
# and its shadows (a message box), if there is one now
box_shown() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    if [ "$id" != "$2" ] && ! is_main_window "$id" && window_geometry "$id" && ! is_shadow "$id"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# wait_for_box PID MAIN_WINDOW SECONDS -> prints the id of the message box once one is shown
wait_for_box() {
  for _ in $(seq 1 $(($3 * 10))); do
    box_shown "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_window_alone PID SECONDS [SETTLE_SECONDS]: waits for the main window of PID and prints
# its id, watching for a message box before it and for SETTLE_SECONDS (default 1) after it: a
# program that checks its files at start-up says what is wrong in a box, before or after its
# window shows. Fails, saying on stderr what it saw instead, when a box showed or no main window
# appeared (or the program ended) within SECONDS.
wait_for_window_alone() {
  local pid=$1 seconds=$2 settle=${3:-1} window="" box="" id
  [ "${WINDOW_WAIT_SECONDS:-0}" -gt "$seconds" ] && seconds=$WINDOW_WAIT_SECONDS
  for _ in $(seq 1 $((seconds * 10))); do
    window=$(window_titled "$main_title") && break
    window=""
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      is_shadow "$id" || is_main_window "$id" || box=$id
    done
    [ -z "$box" ] || break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -z "$window" ] || [ -n "$box" ] || box=$(wait_for_box "$pid" "$window" "$settle")
  if [ -n "$box" ]; then
    echo "a message box \"$(xdotool getwindowname "$box" 2>/dev/null)\" showed at start-up" >&2
    return 1
  fi
  if [ -z "$window" ]; then
    echo "no window titled \"$main_title\" appeared within $seconds s; windows of the program:" >&2
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      echo "  \"$(xdotool getwindowname "$id" 2>/dev/null)\"" >&2
    done
    return 1
  fi
  echo "$window"
}

# dismiss_box PID WINDOW: clicks the box's one button ("OK"), which JUCE centres near the bottom
# of the box, until the box is gone (at most three clicks). A click, not the return key: under
# Wine the key does not always reach the box, and without a window manager Wine's first click
# can go to activating the box alone.
dismiss_box() {
  for _ in 1 2 3; do
    window_geometry "$2" || return 0
    xdotool mousemove --sync $((WIN_X + WIN_WIDTH / 2)) $((WIN_Y + WIN_HEIGHT * 95 / 100 - 26)) \
      click 1
    wait_for_box_gone "$1" "$2" 2 && return 0
  done
  return 1
}

# wait_for_box_gone PID WINDOW SECONDS: until the window is gone, or the program. A search of the
# program's windows can come back short while Wine makes or drops other windows of it, so the
# window counts as gone only when three searches in a row miss it.
wait_for_box_gone() {
  local missing=0
  for _ in $(seq 1 $(($3 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    if xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -qx "$2"; then
      missing=0
    else
      missing=$((missing + 1))
      [ "$missing" -lt 3 ] || return 0
    fi
    sleep 0.1
  done
  return 1
}

# The panel's parts that a test looks at, as "WIDTHxHEIGHT+X+Y" in panel coordinates.
step_label_area="100x24+30+103"
progress_bar_area="450x24+30+130"
version_check_area="100x24+30+170"
execute_area="50x24+365+170"
exit_area="50x24+425+170"

# panel_shot WINDOW FILE: a screenshot of the panel alone
panel_shot() {
  panel_origin "$1"
  import -window root -crop "500x210+${PANEL_X}+${PANEL_Y}" +repage "$2"
}

# cut_area PANEL_SHOT AREA OUT: that part of a panel shot
cut_area() {
  convert "$1" -crop "$2" +repage "$3"
}

# inked_width BAR_SHOT -> how many columns of a progress bar's shot hold its blue fill; the
# percentage drawn over it leaves blue above and below it in the same columns
inked_width() {
  convert "$1" -fx '(b - r > 0.25) ? 1 : 0' -scale "$(identify -format %w "$1")x1!" \
    -threshold 0 -format '%[fx:round(mean * w)]' info:
}

# pixels_differing SHOT SHOT -> how many pixels of two shots of one area differ by more than a
# tenth of the colour range
pixels_differing() {
  local output
  output=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  echo "${output%% *}"
}

# looks_like SHOT LIKE UNLIKE: whether SHOT is nearer to the shot LIKE than to the shot UNLIKE,
# which must differ from each other (as one button enabled and disabled)
looks_like() {
  [ "$(pixels_differing "$2" "$3")" -gt 0 ] &&
    [ "$(pixels_differing "$1" "$2")" -lt "$(pixels_differing "$1" "$3")" ]
}
