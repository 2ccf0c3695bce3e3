#!/bin/bash
# Inside the VM (see wine-start-probe.sh): starts a Windows program under Wine and Xvfb three
# times, and keeps for each start whether its window appeared, how long it took, a screenshot and
# Wine's log (WINEDEBUG as given): without a window driver (DISPLAY unset), then with no sound
# card before Wine's desktop is up, then with the desktop kept up and the USB-MIDI gadget there.
# Usage: wine-start-probe-guest.sh EXE PREFIX OUT WINEDEBUG [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
prefix=$2
out=$3
debug=$4
seconds=${5:-300}
. "$here/usb-midi-gadget.sh"
QTR_PRODUCT_FILE=$(dirname "$exe")/../product.sh
. "$here/../../scripts/lib/gui.sh"
. "$here/wine-desktop.sh"

step() { echo "== $(date +%T) $*"; }
export WINEPREFIX=$prefix WINEDLLOVERRIDES="mscoree,mshtml="

step "what Wine sees of the CPU"
grep -m 1 '^flags' /proc/cpuinfo
grep -m 1 '^model name' /proc/cpuinfo

Xvfb :1 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
export DISPLAY=:1
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done

step "Wine's services from the host's prefix (wineserver kept running)"
start=$SECONDS
wineserver -p
WINEDEBUG=-all timeout 600 wine cmd /c echo wine-answers >"$out/wine-boot.log" 2>&1
echo "status $?, $((SECONDS - start)) s: $(tr -d '\r' <"$out/wine-boot.log" | grep wine-answers)"

# probe NAME: one start of EXE; reports its end or its window
probe() {
  local name=$1 start=$SECONDS pid window=""
  step "start $name"
  DISPLAY=${probe_display-$DISPLAY} WINEDEBUG=$debug wine "$exe" >"$out/$name.log" 2>&1 &
  pid=$!
  while [ $((SECONDS - start)) -lt "$seconds" ] && kill -0 "$pid" 2>/dev/null; do
    window=$(window_titled "$main_title") && break
    sleep 1
  done
  if [ -n "$window" ]; then
    sleep 3
    echo "$name: window after $((SECONDS - start)) s"
  elif kill -0 "$pid" 2>/dev/null; then
    echo "$name: no window and still running after $seconds s"
  else
    wait "$pid"
    echo "$name: ended with status $? after $((SECONDS - start)) s, no window"
  fi
  import -window root "$out/$name.png" 2>/dev/null
  grep -m 5 -E 'err:|stack overflow' "$out/$name.log"
  kill "$pid" 2>/dev/null
  wine taskkill /f /im "$(basename "$exe")" >/dev/null 2>&1
  sleep 2
}

# Without a window driver (as when Wine's desktop process is not up in time), CreateWindowEx
# fails and no DXGI factory can be made.
probe_display="" probe no-window-driver
wineserver -k
wineserver -w
wineserver -p
probe no-desktop-yet
step "a desktop kept alive by a Wine program that stays (explorer's own start outlasts Wine's wait)"
start=$SECONDS
start_wine_desktop 600 "$out/desktop-keeper.log" || echo "no desktop after 600 s"
echo "desktop ready after $((SECONDS - start)) s"
step "USB-MIDI gadget (snd-seq-midi output_buffer_size=65536)"
modprobe snd-seq-midi output_buffer_size=65536
make_usb_midi_gadget QTR-4 fmidi || echo "the gadget did not come up"
grep -E '^Client|Port' /proc/asound/seq/clients
probe with-desktop-and-usb-midi
wineserver -k
exit 0
