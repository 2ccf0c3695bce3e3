#!/usr/bin/env bash
# The demo's "Version" box as a user sees it: the five regions' device tags, arrows and image tags
# each stand in one column. Read from a screenshot of the box: in each line of the report the
# words are the runs of ink apart by more than a letter gap, and the n-th words of all lines must
# start at the same x (the image tags within a pixel or two: their first digits differ, and a
# digit's ink starts where its glyph does).
set -u
. "$(dirname "$0")/../../scripts/lib/gui.sh"
gui_test_arguments "$@"
shot=$shots/version-report-columns.png

start_program "$program"
fail() { echo "FAIL: $*"; screenshot "$shots/version-report-columns-failure.png"; exit 1; }

window=$(wait_for_window "$main_title" 20) || fail "no main window"
sleep 1
click_panel "$window" 80 182 # "Version Check"
box=$(wait_for_box "$pid" "$window" 20) || fail "no version report appeared"
sleep 0.5
[ "$(xdotool getwindowname "$box")" = "Version" ] || fail "the box is not titled \"Version\""
import -window "$box" "$shot"

python3 - "$shot" <<'PY' || fail "the report's columns are ragged (see $shot)"
import subprocess, sys
from collections import Counter

gray = subprocess.run(["convert", sys.argv[1], "-colorspace", "gray", "-depth", "8", "pgm:-"],
                      capture_output=True, check=True).stdout
_, width, height, _, pixels = gray.split(maxsplit=4)
width, height = int(width), int(height)
background = Counter(pixels).most_common(1)[0][0]

# The text starts right of the icon, 81 pixels in; the box's outline is left out. The icon is a
# pale disc that the contrast threshold does not count as ink.
left, right, top, bottom = 81, width - 4, 4, height - 4
def inked(x, y):
    return abs(pixels[y * width + x] - background) > 100

bands, start = [], None
for y in range(top, bottom + 1):
    any_ink = y < bottom and any(inked(x, y) for x in range(left, right))
    if any_ink and start is None:
        start = y
    elif not any_ink and start is not None:
        bands.append((start, y))
        start = None

def words(band):
    columns = [x for x in range(left, right) if any(inked(x, y) for y in range(*band))]
    starts = [columns[0]]
    for before, x in zip(columns, columns[1:]):
        if x - before > 4:
            starts.append(x)
    return starts

# The title, then the report's five lines, then the button.
rows = [words(band) for band in bands[1:6]]
for row in rows:
    print("word starts:", row)
ok = len(rows) == 5 and all(len(row) == 4 for row in rows)
ok = ok and all(len({row[i] for row in rows}) == 1 for i in range(3))
ok = ok and max(row[3] for row in rows) - min(row[3] for row in rows) <= 2
sys.exit(0 if ok else 1)
PY

dismiss_box "$pid" "$box" || fail "the report did not close on its button"
sleep 2
click_panel "$window" 450 182 # "Exit"
wait_for_exit "$pid" "${EXIT_WAIT_SECONDS:-3}"
status=$?
[ "$status" -eq 0 ] || fail "\"Exit\" ended the demo with status $status"
echo "PASS: the Version report's tags and arrows stand in columns"
