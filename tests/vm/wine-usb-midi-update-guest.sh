#!/bin/bash
# Inside the VM (see wine-usb-midi-update.sh): the emulated QTR-4 behind a USB-MIDI gadget, the
# Windows updater under Wine and Xvfb driven with xdotool: the gadget's port in both lists,
# "Execute", the completion box, "Exit". Wine's ALSA MIDI driver carries each SysEx to the
# kernel's sequencer, and snd-usb-audio on to the gadget.
# Usage: wine-usb-midi-update-guest.sh EXE PORT_POSITION EMULATOR PREFIX OUT
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
port_tool=$2
emulator=$3
prefix=$4
out=$5
. "$here/usb-midi-gadget.sh"
QTR_PRODUCT_FILE=$(dirname "$exe")/../product.sh
. "$here/../../scripts/lib/gui.sh"
. "$here/wine-desktop.sh"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's MIDI driver names a port after its sequencer client and the port.
port_client="QTR-4"
port="QTR-4 - QTR-4 MIDI 1"

step() { echo "== $(date +%T) $*"; }
# fail MESSAGE: also lets the emulator write its report and flash dump, so that what reached the
# device is still checked
fail() {
  echo "FAIL: $*"
  screenshot "$out/failure.png" 2>/dev/null
  exec 3>&-
  for _ in $(seq 1 300); do kill -0 "${emulator_pid:-0}" 2>/dev/null || break; sleep 0.1; done
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# thread_ids LOG PATTERN -> the Wine thread id of each of LOG's lines that match PATTERN
thread_ids() { grep -a "$2" "$1" | sed -n 's/^[0-9. ]*:\([0-9a-f]*\):.*/\1/p'; }
# wines_midi_exit_fault LOG: LOG's only fault is Wine's own at the end of a process that used its
# ALSA MIDI driver: in the driver's notification thread (the one that delivered most input notices,
# MIM_LONGDATA, 964; a reset delivers a few on the caller's thread), a fault in a system call that
# returns to user mode at address 0. A plain WinMM program without JUCE or a window meets the same
# fault at its end (midi-round-trip, below; docs/windows-vm-test.md).
wines_midi_exit_fault() {
  local faulting notifier
  faulting=$(thread_ids "$1" ':trace:seh:' | sort -u)
  notifier=$(thread_ids "$1" ':trace:midi:notify_client dev_id = [0-9]* msg = 964 ' |
    sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
  [ -n "$faulting" ] && [ "$faulting" = "$notifier" ] &&
    grep -aq ':trace:seh:handle_syscall_fault returning to user mode ip=0000000000000000' "$1" &&
    [ "$(grep -ac ':trace:seh:handle_syscall_fault code=' "$1")" -eq 1 ]
}

# ports_closed LOG: the updater closed its input and its output itself before it ended
ports_closed() {
  grep -aq ':trace:midi:midi_in_close (' "$1" && grep -aq ':trace:midi:midi_out_close (' "$1"
}
# show_hung_process PID LOG: what each thread of a process that does not end is waiting in, and
# the last lines of its log
show_hung_process() {
  local task
  echo "the updater is still running 60 s after \"Exit\"; its threads (id, state, kernel wait):"
  for task in /proc/"$1"/task/*; do
    echo "  $(basename "$task") $(cut -d' ' -f3 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
  done
  echo "the end of updater.log:"
  tail -n 12 "$2" | cut -c1-160 | sed 's/^/  /'
}

# no_fault_but_wines LOG: LOG holds no fault, or only Wine's MIDI driver's at the process's end
no_fault_but_wines() {
  ! grep -aq ':trace:seh:handle_syscall_fault code=\|:trace:seh:dispatch_exception' "$1" ||
    wines_midi_exit_fault "$1"
}

# port_position input|output -> "POSITION COUNT" of the gadget's port in the updater's lists,
# which are WinMM's device lists in WinMM's order
port_position() { wine "$port_tool" "$1" "$port" 2>>"$out/port-position.log" 3>&- | tr -d '\r'; }
# new_box_of PID MAIN SECONDS -> a window of PID other than the main window and the thin
# drop-shadow windows JUCE puts around each window under Wine (a list's menu or a box)
new_box_of() { wait_for_box "$@"; }
# close_box WINDOW: a click on its one button (Return does not always reach a box under Wine)
close_box() { dismiss_box "$updater_pid" "$1"; }
# choose_port PANEL_Y WHAT: opens the list at that height and picks the port in its menu, a
# window of its own whose items share its height evenly: the mouse is moved within the item, so
# that the menu sees it there, and held long enough for the menu's timer in a slow VM. Where the
# menu stays open, the keyboard picks the item instead.
choose_port() {
  local position count popup
  read -r position count <<<"$(port_position "$2")"
  [ -n "$count" ] || fail "no MIDI $2 \"$port\" in WinMM's list (see port-position.log)"
  click_panel "$window" 298 "$(($1 + 12))"
  popup=$(new_box_of "$updater_pid" "$window" 60) || fail "the $2 list did not open"
  sleep 2
  window_geometry "$popup" || fail "the $2 list's window does not answer"
  echo "$2 list: item $((position + 1)) of $count (menu ${WIN_WIDTH}x${WIN_HEIGHT})"
  screenshot "$out/list-$2.png"
  xdotool mousemove --sync $((WIN_X + WIN_WIDTH / 2)) \
    $((WIN_Y + WIN_HEIGHT * (2 * position + 1) / (2 * count)))
  sleep 0.5
  xdotool mousemove_relative --sync 4 0
  sleep 0.5
  xdotool mousedown 1
  sleep 0.7
  xdotool mouseup 1
  if ! wait_for_box_gone "$updater_pid" "$popup" 10; then
    echo "$2 list: still open after the click, picking with the keyboard"
    xdotool key --delay 300 $(printf 'Down %.0s' $(seq 0 "$position")) Return
  fi
  wait_for_box_gone "$updater_pid" "$popup" 10 || fail "the $2 list did not close"
  sleep 1
}

step "USB-MIDI gadget \"$port_client\" (snd-seq-midi output_buffer_size=65536)"
# Wine's driver hands the kernel each SysEx as one sequencer event; the default 4096-byte output
# buffer of snd-seq-midi would cut a 4700-byte code packet at 4095 bytes.
modprobe snd-seq-midi output_buffer_size=65536 || fail "cannot load snd-seq-midi"
make_usb_midi_gadget "$port_client" fmidi || fail "the USB-MIDI gadget did not come up"
grep -E '^Client|Port' /proc/asound/seq/clients

step "emulated device on the gadget side (hw:fmidi,0)"
start_device_emulator "$emulator" hw:fmidi,0 "$out" 2>&1 || fail "the emulator did not start"

step "Xvfb, Wine's services and its desktop"
# Only the emulator may hold its standard input open: closing it stops the emulator.
Xvfb :1 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 3>&- &
export DISPLAY=:1
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done
start=$SECONDS
wineserver -p 3>&-
wine cmd /c echo >/dev/null 2>&1 3>&-
echo "Wine's services: $((SECONDS - start)) s"
start=$SECONDS
start_wine_desktop 900 "$out/desktop-keeper.log" 3>&- || fail "Wine's desktop did not come up"
echo "Wine's desktop: $((SECONDS - start)) s"

step "the updater under Wine"
start=$SECONDS
# Wine's errors, its exception dispatch, thread ids, times and its MIDI driver's calls (about 13 lines
# per request) in the updater's log: which thread faulted, and what the driver last did.
WINEDEBUG=err+all,+seh,+tid,+timestamp,+midi wine "$exe" >"$out/updater.log" 2>&1 3>&- &
updater_pid=$!
window=$(wait_for_window "$main_title" 600) || fail "the updater's window did not appear"
echo "window after $((SECONDS - start)) s"
sleep 3
screenshot "$out/1-started.png"
choose_port 15 input
choose_port 45 output
screenshot "$out/2-ports-chosen.png"
# The emulator's log shows which port the requests came through; 2-ports-chosen.png shows the
# lists (the patched window repaints under Wine).

step "Execute"
start_ms=$(now_ms)
click_panel "$window" 390 182
box=$(new_box_of "$updater_pid" "$window" 1800) || fail "no box within 1800 s of \"Execute\""
update_ms=$(($(now_ms) - start_ms))
sleep 1
screenshot "$out/3-update-finished.png"
title=$(xdotool getwindowname "$box")
echo "box: \"$title\" after $update_ms ms"
echo "update_ms=$update_ms" >"$out/update-time"
# A completed update's box has no title; a failed one is titled with what went wrong.
[ -z "$title" ] || fail "the update ended with a box titled \"$title\" (see 3-update-finished.png)"
close_box "$box" || fail "the completion box did not close"
sleep 2
screenshot "$out/4-only-exit-left.png"
click_panel "$window" 450 182
wait_for_exit "$updater_pid" 60
exit_status=$?
if [ "$exit_status" -eq 124 ]; then
  show_hung_process "$updater_pid" "$out/updater.log"
  wait_for_box_gone "$updater_pid" "$window" 1 || fail "the updater's window is still open 60 s after \"Exit\""
  ports_closed "$out/updater.log" || fail "the updater did not exit on \"Exit\", and its ports are not closed"
  no_fault_but_wines "$out/updater.log" || fail "the updater did not exit on \"Exit\", after a fault"
  echo "the updater closed its window and both its ports, then its process hung in its ending: ended here"
  kill -9 "$updater_pid" 2>/dev/null
  wait "$updater_pid" 2>/dev/null
else
  echo "the updater ended with status $exit_status on \"Exit\""
fi

step "plain WinMM on the same port, without JUCE or a window: how such a process ends"
round_trip=$(dirname "$port_tool")/midi-round-trip.exe
for rounds in 0 3; do
  WINEDEBUG=err+all,+seh,+tid,+timestamp wine "$round_trip" "$port" "$rounds" \
    >"$out/round-trip-$rounds.log" 2>&1 3>&-
  echo "midi-round-trip, $rounds rounds: status $? ($(grep -a 'replies' "$out/round-trip-$rounds.log" | tr -d '\r'))"
done
if [ "$exit_status" -eq 139 ] && ports_closed "$out/updater.log" && wines_midi_exit_fault "$out/updater.log"; then
  echo "the updater's status 139 is Wine's MIDI driver faulting at the process's end (updater.log)"
elif [ "$exit_status" -ne 0 ] && [ "$exit_status" -ne 124 ]; then
  fail "the updater ended with status $exit_status on \"Exit\""
fi

step "the emulator's flash dump"
stop_device_emulator "$out" 2>&1 || fail "the emulator ended with an error"
wineserver -k
echo PASS
