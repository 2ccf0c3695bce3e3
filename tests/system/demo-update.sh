#!/usr/bin/env bash
# The demo build under Xvfb, as a new user would try it: "Version Check" shows the report,
# "Execute" runs a whole update against the emulated QTR-4 to "Firmware update completed!", then
# "Exit". The panel is checked from pixels as a person would look at it: while the update writes,
# a step label, a blue bar that grows and no button that looks as it did before; after the box,
# a new step label, a full bar and only "Exit" looking enabled. A window that stops repainting
# fails each of these. Screenshots of each state are kept.
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"
work=$(mktemp -d)

# The emulated device takes 10 ms to program each packet, about 7 s in all, so that the screen
# can be read several times while the update writes, even on a loaded machine.
start_program "$program" --program-ms-per-packet 10
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$work"' EXIT
# On a failure the panel shots taken so far are kept beside the screenshot.
fail() {
  echo "FAIL: $*"
  screenshot "$shots/demo-failure.png"
  rm -rf "$shots/demo-failure-panel-shots"
  cp -r "$work" "$shots/demo-failure-panel-shots"
  exit 1
}

# move_pointer_away WINDOW: onto an empty corner of the panel, so that no button is lit by it
move_pointer_away() {
  panel_origin "$1"
  xdotool mousemove --sync $((PANEL_X + 10)) $((PANEL_Y + 5))
}

# cut_parts PANEL_SHOT PREFIX: the step label, the bar and the three buttons as PREFIX-<part>.png
cut_parts() {
  cut_area "$1" "$step_label_area" "$2-label.png"
  cut_area "$1" "$progress_bar_area" "$2-bar.png"
  cut_area "$1" "$version_check_area" "$2-version.png"
  cut_area "$1" "$execute_area" "$2-execute.png"
  cut_area "$1" "$exit_area" "$2-exit.png"
}

window=$(wait_for_window "$main_title" 20) || fail "no main window"
sleep 1
screenshot "$shots/demo-window.png"

click_panel "$window" 80 182 # "Version Check"
box=$(wait_for_box "$pid" "$window" 20) || fail "no version report appeared"
sleep 0.5
screenshot "$shots/demo-version-report.png"
[ "$(xdotool getwindowname "$box")" = "Version" ] || fail "the report's title is not \"Version\""
dismiss_box "$pid" "$box" || fail "the report did not close on its button"

# The worker gives the buttons back once the report is gone; on a loaded machine that can take
# a moment. The panel as it stands then is the look of every button enabled.
sleep 2
move_pointer_away "$window"
sleep 0.5
panel_shot "$window" "$work/idle.png"
cut_parts "$work/idle.png" "$work/idle"

click_panel "$window" 390 182 # "Execute"
start=$(date +%s%N)
move_pointer_away "$window"
# The panel is shot again and again until the completion box appears, as fast as the screen can
# be read (the window stays where it is); the shots are read after.
panel_origin "$window"
samples=0 unreadable=0
until box=$(box_shown "$pid" "$window"); do
  [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt 90 ] || fail "the update did not end in a box"
  if import -window root -crop "500x210+${PANEL_X}+${PANEL_Y}" +repage \
    "$work/sample-$((samples + 1)).png"; then
    samples=$((samples + 1))
  else
    unreadable=$((unreadable + 1))
  fi
done
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
sleep 0.5
screenshot "$shots/demo-update-completed.png"
[ -z "$(xdotool getwindowname "$box")" ] || fail "the update ended in a box titled \"$(xdotool getwindowname "$box")\""

# While it writes: the bar is partly blue and grows from one shot to a later one, the step label
# shows something, and no button looks as it did before "Execute". The last shot is left out: the
# box may have begun to appear over the panel in it.
bar_full=$(inked_width "$work/idle-bar.png")
[ "$bar_full" -eq 0 ] || fail "the bar was $bar_full columns blue before \"Execute\""
widths="" last_width=0 grew=0 writing=()
for i in $(seq 1 $((samples - 1))); do
  cut_parts "$work/sample-$i.png" "$work/sample-$i"
  width=$(inked_width "$work/sample-$i-bar.png")
  widths="$widths $width"
  [ "$width" -gt 0 ] && [ "$width" -lt 440 ] || continue
  writing+=("$i")
  [ "$last_width" -gt 0 ] && [ "$width" -gt "$last_width" ] && grew=$((grew + 1))
  last_width=$width
  [ "$(pixels_differing "$work/sample-$i-label.png" "$work/idle-label.png")" -gt 20 ] ||
    fail "shot $i of $samples: no step label while the bar stood at $width columns"
  for button in version execute exit; do
    [ "$(pixels_differing "$work/sample-$i-$button.png" "$work/idle-$button.png")" -gt 20 ] ||
      fail "shot $i of $samples: the $button button still looked enabled while the update wrote"
  done
done
[ "$grew" -gt 0 ] || fail "the bar did not grow while the update wrote (blue columns in $samples" \
  "shots:$widths; $unreadable shots could not be taken)"
# The shot in the middle of the writes stands for the look of the panel while it writes.
writing=${writing[$((${#writing[@]} / 2))]}
cp "$work/sample-$writing.png" "$shots/demo-update-writing.png"

dismiss_box "$pid" "$box" || fail "the completion box did not close on its button"
move_pointer_away "$window"
sleep 0.5
screenshot "$shots/demo-after-update.png"
panel_shot "$window" "$work/done.png"
cut_parts "$work/done.png" "$work/done"

# After the box: the bar is full, the step label is neither empty nor a writing step, and only
# "Exit" looks as it did before "Execute"; the others look as they did while it wrote.
final_width=$(inked_width "$work/done-bar.png")
[ "$final_width" -ge 440 ] || fail "the bar stood at $final_width of 450 columns after the update"
for seen in idle "sample-$writing"; do
  [ "$(pixels_differing "$work/done-label.png" "$work/$seen-label.png")" -gt 20 ] ||
    fail "after the update the step label looked as in $seen"
done
looks_like "$work/done-exit.png" "$work/idle-exit.png" "$work/sample-$writing-exit.png" ||
  fail "\"Exit\" did not look enabled after the update"
for button in version execute; do
  looks_like "$work/done-$button.png" "$work/sample-$writing-$button.png" "$work/idle-$button.png" ||
    fail "the $button button looked enabled after the update"
done

click_panel "$window" 450 182 # "Exit"
wait_for_exit "$pid" "${EXIT_WAIT_SECONDS:-3}"
status=$?
[ "$status" -eq 0 ] || fail "\"Exit\" ended the demo with status $status"
echo "PASS: version report shown; update completed in ${elapsed_ms} ms; in $samples shots the" \
  "bar grew $grew times up to $last_width of 450 columns and stood full at $final_width after it;" \
  "only Exit enabled after it; Exit ended the demo"
