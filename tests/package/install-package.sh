#!/usr/bin/env bash
# The Debian package on a fresh machine: builds it, installs it with apt-get into a minimal
# Debian 12 root (debootstrap --variant=minbase; the first run keeps the root as a tarball),
# starts qtr4-updater from the PATH there under an X server of this machine, checks the window's
# title and that no message box (a firmware image not found) comes with it, presses "Exit", runs
# qtr4-cli from the PATH there (its help with the exit codes, its port list, a check without a
# device), and removes the package with what it pulled in. Needs root and the network.
# Usage: install-package.sh WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
. "$root/scripts/lib/chroot.sh"
. "$root/scripts/lib/xvfb.sh"

elapsed() { echo "$(($(date +%s) - $1))s"; }
fail() {
  echo "FAIL: $*"
  exit 1
}

# The X server runs here; the program in the root reaches it through its socket directory.
if ! in_own_xvfb; then
  "$root/scripts/install-deps.sh"
  rerun_in_xvfb "$0" "$@"
fi

step=$(date +%s)
deb=$("$root/scripts/package-deb.sh" "$work" | tee "$work/package-deb.log" | tail -n 1)
grep -A100 '^== lintian' "$work/package-deb.log"
echo "== package built in $(elapsed "$step")"
export QTR_PRODUCT_FILE=${PACKAGE_BUILD_DIR:-$root/build-package}/product.sh
. "$root/scripts/lib/gui.sh"

target="$work/root"
chroot_remove "$target"
# Every step runs whatever the one before it did: under errexit a failed kill (the program has
# already ended) would otherwise end the handler and leave the root mounted.
clean_up() {
  [ -z "${pid:-}" ] || kill -9 "$pid" 2>/dev/null || true
  umount "$target/tmp/.X11-unix" 2>/dev/null || umount -l "$target/tmp/.X11-unix" 2>/dev/null || true
  chroot_unmount "$target"
}
trap clean_up EXIT
step=$(date +%s)
"$root/scripts/debian/debian-root.sh" "$target"
echo "== fresh root in $(elapsed "$step")"
chroot_mount "$target"
mkdir -p "$target/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$target/tmp/.X11-unix"
cp "$XAUTHORITY" "$target/tmp/xauthority"
cp "$deb" "$target/tmp/"

packages='dpkg-query -W -f="\${Package}\n" | sort'
chroot_run "$target" "$packages" >"$work/packages-before.txt"
step=$(date +%s)
chroot_run "$target" "cd /tmp && apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$(basename "$deb")" >"$work/install.log" 2>&1 ||
  { tail -n 20 "$work/install.log"; fail "apt-get install ./$(basename "$deb") failed"; }
chroot_run "$target" "$packages" >"$work/packages-installed.txt"
comm -13 "$work/packages-before.txt" "$work/packages-installed.txt" >"$work/pulled-in.txt"
echo "== installed in $(elapsed "$step"), $(wc -l <"$work/pulled-in.txt") packages new:" \
  "$(tr '\n' ' ' <"$work/pulled-in.txt")"
build_tools=$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|binutils|make|cmake|ninja-build|dpkg-dev)(-[0-9.]+)?$' \
  "$work/pulled-in.txt" || true)
[ -z "$build_tools" ] || fail "the package pulled in build tools: $build_tools"

chroot_run "$target" "command -v qtr4-updater" >/dev/null || fail "qtr4-updater is not on the PATH"
chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  XAUTHORITY=/tmp/xauthority qtr4-updater &
pid=$!
window=$(wait_for_window_alone "$pid" 30) || fail "the installed program did not show its window alone"
screenshot "$work/installed-window.png"
click_panel "$window" 450 182
wait_for_exit "$pid" 5 || fail "\"Exit\" did not end the program with status 0"
echo "== started from the PATH: window \"$main_title\", no box, \"Exit\" ended it;" \
  "screenshot $work/installed-window.png"

# run_cli NAME ARGUMENTS...: runs qtr4-cli from the root's PATH, its stdout into cli-NAME.out and
# its stderr into cli-NAME.err of the work folder; returns its exit status
run_cli() {
  local name=$1
  shift
  chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin qtr4-cli "$@" \
    >"$work/cli-$name.out" 2>"$work/cli-$name.err"
}
status=0
run_cli help --help || status=$?
[ "$status" = 0 ] || fail "qtr4-cli --help ended with $status, not 0"
codes=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /s/^\.B \([0-9][0-9]*\)$/\1/p' "$root/packaging/linux/qtr4-cli.1")
[ -n "$codes" ] || fail "no exit codes found in the manual page's EXIT STATUS"
for code in $codes; do
  grep -qE "^  $code  [a-z]" "$work/cli-help.out" ||
    fail "qtr4-cli --help does not list the exit code $code (see $work/cli-help.out)"
done
[ -s "$target/usr/share/man/man1/qtr4-cli.1.gz" ] || fail "no manual page /usr/share/man/man1/qtr4-cli.1.gz"
status=0
run_cli ports ports || status=$?
[ "$status" = 0 ] || fail "qtr4-cli ports ended with $status, not 0"
# Without the machine's sequencer device the root has no MIDI port; with it, whatever it lists.
if [ -e /dev/snd/seq ]; then
  grep -qx 'MIDI outputs:' "$work/cli-ports.out" || fail "qtr4-cli ports lists no outputs heading"
else
  expected=$'MIDI inputs:\n  (none)\nMIDI outputs:\n  (none)\n(* the name holds "QTR-4")'
  [ "$(cat "$work/cli-ports.out")" = "$expected" ] ||
    fail "qtr4-cli ports printed \"$(cat "$work/cli-ports.out")\", expected \"$expected\""
fi
status=0
run_cli check check || status=$?
[ "$status" = 3 ] || fail "qtr4-cli check without a device ended with $status, not 3 (no port)"
grep -q '^MIDI inputs:' "$work/cli-check.err" ||
  fail "qtr4-cli check without a device does not list the ports on stderr"
echo "== qtr4-cli from the PATH: --help lists the exit codes $(echo $codes), ports ended with 0:" \
  "$(tr '\n' ' ' <"$work/cli-ports.out")," "check without a device ended with 3"

step=$(date +%s)
chroot_run "$target" "DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove qtr4-updater" \
  >"$work/remove.log" 2>&1 || { tail -n 20 "$work/remove.log"; fail "removing the package failed"; }
chroot_run "$target" "$packages" >"$work/packages-after.txt"
left=$(chroot_run "$target" "ls -d /usr/lib/qtr4-updater /usr/bin/qtr4-updater /usr/bin/qtr4-cli /usr/share/man/man1/qtr4-cli.1.gz /usr/share/applications/qtr4-updater.desktop /usr/share/doc/qtr4-updater 2>/dev/null" || true)
[ -z "$left" ] || fail "left behind after removal: $left"
diff "$work/packages-before.txt" "$work/packages-after.txt" >/dev/null ||
  fail "removal left another set of packages: $(diff "$work/packages-before.txt" "$work/packages-after.txt" | tr '\n' ' ')"
echo "== removed in $(elapsed "$step"), with everything it pulled in"
echo "PASS: $(basename "$deb") installs, starts and removes cleanly on a fresh Debian 12 root"
