#!/bin/bash
# Inside the VM (see usb-midi-update.sh): the emulated QTR-4 behind a USB-MIDI gadget, the
# shipping updater under Xvfb driven with xdotool through "Version Check" and a whole "Execute",
# then UPDATES - 1 more whole updates, each by a new start of the updater. With LOAD "load" a busy
# loop per CPU runs beside the updates, so that the updater, the kernel and the emulator are each
# starved now and then.
# Usage: usb-midi-update-guest.sh UPDATER EMULATOR PROBE OUT [UPDATES [load]]
set -u
here=$(cd "$(dirname "$0")" && pwd)
updater=$1
emulator=$2
probe=$3
out=$4
updates=${5:-1}
load=${6:-}
. "$here/usb-midi-gadget.sh"
. "$here/../../scripts/lib/xvfb.sh"
QTR_PRODUCT_FILE=$(dirname "$updater")/../product.sh
. "$here/../../scripts/lib/gui.sh"
port="QTR-4 MIDI 1"

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*"
  screenshot "$out/failure.png" 2>/dev/null
  stop_load
  exit 1
}
busy_loops=()
start_load() {
  for _ in $(seq 1 "$(nproc)"); do
    (while :; do :; done) &
    busy_loops+=($!)
  done
}
stop_load() {
  [ ${#busy_loops[@]} -eq 0 ] || kill "${busy_loops[@]}" 2>/dev/null
  busy_loops=()
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_for_box SECONDS -> the id and title of the first message box, "ID TITLE"
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
wait_for_box() {
  local id
  id=$(wait_for_new_window "$1") || return 1
  echo "$id $(xdotool getwindowname "$id")"
}
dismiss_box() {
  xdotool key Return
  wait_until_gone "$1"
}
# wait_for_new_window SECONDS -> the id of a window that was not visible when `known_windows`
# was taken
wait_for_new_window() {
  local deadline=$((SECONDS + $1)) id
  while [ "$SECONDS" -lt "$deadline" ]; do
    for id in $(comm -13 <(echo "$known_windows") <(visible_windows)); do
      is_main_window "$id" || { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
wait_until_gone() {
  for _ in $(seq 1 50); do
    visible_windows | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}
# press_for_box PANEL_X SECONDS TITLE SHOT: presses the button at that panel position, expects a
# box titled TITLE within SECONDS, keeps a screenshot of it and closes it
press_for_box() {
  local box
  click_panel "$window" "$1" 182
  box=$(wait_for_box "$2") || fail "no box within $2 s (expected \"$3\")"
  sleep 0.5
  screenshot "$out/$4"
  echo "box: \"${box#* }\""
  [ "${box#* }" = "$3" ] || fail "a box titled \"${box#* }\" instead of \"$3\" (see $4)"
  dismiss_box "${box%% *}" || fail "the box \"$3\" did not close"
}
# The list at panel height Y as it is drawn now.
list_image() {
  panel_origin "$window"
  import -window root -crop "356x24+$((PANEL_X + 120))+$((PANEL_Y + $1))" +repage "$2"
}
# choose_port PANEL_Y DIRECTION: opens the list at that height and clicks the port in its popup
# menu, a window of its own whose items share its height evenly. The menu watches the mouse
# button on a timer, so the button is held long enough for a slow VM to see it.
choose_port() {
  local found position count popup
  found=$("$probe" position "$2" "$port") || fail "no $2 named \"$port\""
  read -r position count <<<"$found"
  known_windows=$(visible_windows)
  click_panel "$window" 298 "$(($1 + 12))"
  popup=$(wait_for_new_window 20) || fail "the $2 list did not open"
  sleep 0.5
  window_geometry "$popup" || fail "the $2 list's window does not answer"
  xdotool mousemove --sync $((WIN_X + WIN_WIDTH / 2)) \
    $((WIN_Y + WIN_HEIGHT * (2 * position + 1) / (2 * count)))
  sleep 0.3
  for _ in 1 2 3; do
    xdotool mousedown 1
    sleep 0.5
    xdotool mouseup 1
    wait_until_gone "$popup" && break
  done
  wait_until_gone "$popup" || fail "the $2 list did not close"
  sleep 0.3
}

step "USB-MIDI gadget \"QTR-4\""
make_usb_midi_gadget QTR-4 fmidi || fail "the USB-MIDI gadget did not come up"

step "emulated device on the gadget side (hw:fmidi,0)"
start_device_emulator "$emulator" hw:fmidi,0 "$out" 2>&1 || fail "the emulator did not start"

step "updater under Xvfb"
# Only the emulator may hold its standard input open: closing it stops the emulator.
Xvfb :1 $xvfb_screen -nolisten tcp >"$out/xvfb.log" 2>&1 3>&- &
export DISPLAY=:1
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
# start_updater_with_ports: a new updater, its window in `window`, both lists on the device
start_updater_with_ports() {
  "$updater" >>"$out/updater.log" 2>&1 3>&- &
  updater_pid=$!
  window=$(wait_for_window "$main_title" 120) || fail "the updater's window did not appear"
  sleep 1
  choose_port 15 input
  choose_port 45 output
}
start_updater_with_ports
screenshot "$out/1-ports-chosen.png"
# Both lists show the same port when they are drawn alike.
list_image 15 /tmp/input-list.png
list_image 45 /tmp/output-list.png
differing=$(compare -metric AE -fuzz 10% /tmp/input-list.png /tmp/output-list.png null: 2>&1)
[ "$differing" = 0 ] || fail "the two lists show different ports (see 1-ports-chosen.png)"
known_windows=$(visible_windows)

# execute_and_exit NUMBER: a whole update from "Execute" to the completion box, then "Exit"
execute_and_exit() {
  local start box title
  known_windows=$(visible_windows)
  start=$(now_ms)
  click_panel "$window" 390 182
  box=$(wait_for_box 900) || fail "no box within 900 s of \"Execute\" (update $1)"
  update_ms=$(($(now_ms) - start))
  sleep 0.5
  screenshot "$out/4-update-finished.png"
  title=${box#* }
  echo "box: \"$title\" after $update_ms ms (update $1)"
  [ -z "$title" ] || fail "update $1 ended with a box titled \"$title\" (see 4-update-finished.png)"
  dismiss_box "${box%% *}" || fail "the completion box did not close"
  sleep 0.5
  screenshot "$out/5-only-exit-left.png"
  echo "update_ms=$update_ms" >>"$out/update-time"
  click_panel "$window" 450 182
  wait_for_exit "$updater_pid" 30 || fail "the updater did not exit"
}

[ "$load" = load ] && { step "a busy loop on each of $(nproc) CPUs from here on"; start_load; }
step "Execute"
execute_and_exit 1
for number in $(seq 2 "$updates"); do
  step "update $number of $updates by a new start of the updater"
  start_updater_with_ports
  execute_and_exit "$number"
done
stop_load

step "Exit and the emulator's flash dump"
stop_device_emulator "$out" 2>&1 || fail "the emulator ended with an error"
echo PASS
