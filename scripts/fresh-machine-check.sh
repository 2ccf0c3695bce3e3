#!/usr/bin/env bash
# Tries the README's two commands as a new user would: in a minimal Debian 12 root
# (debootstrap --variant=minbase bookworm, nothing else installed) into which the project's
# committed HEAD is cloned, run as root in a chroot. Prints each command's exit status and wall
# time. Downloads and builds everything, so it is not part of CI. Needs root.
# With --ci it runs .ci/run there instead, as CI does: CI=true, no standard input, an empty
# compiler cache, and a read-only copy of the shared/ folder beside the project when one lies
# beside this repository.
# QTR_ARCHIVES=main makes the root with Debian 12's main archive alone, as a machine that never
# took an update; the default, main+security, adds its updates and security archives, as a new
# installation has them (scripts/debian/debian-root.sh). The output names the one used and, at
# the end, the browsers the root got.
# Usage: fresh-machine-check.sh [--ci] [WORK_DIR]   (default: build-fresh/ARCHIVES in the
# repository, so that a root of each kind can be checked at once)
# The root stays in WORK_DIR/root for a look afterwards; the next run starts a new one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commands=(scripts/run-updater.sh scripts/test.sh)
if [ "${1:-}" = --ci ]; then
  commands=(".ci/run")
  shift
fi
archives=${QTR_ARCHIVES:-main+security}
export QTR_ARCHIVES=$archives
work=${1:-$root/build-fresh/$archives}
. "$root/scripts/lib/chroot.sh"
. "$root/scripts/lib/packages.sh"

install_packages debootstrap git mount

target="$work/root"
chroot_remove "$target"
trap 'chroot_unmount "$target"' EXIT
"$root/scripts/debian/debian-root.sh" "$target"

commit=$(git -C "$root" rev-parse HEAD)
git clone -q "$root" "$target/root/qtr4"
git -C "$target/root/qtr4" checkout -q "$commit"
echo "project: $(git -C "$root" log -1 --format='%h %s' "$commit")"
echo "archives: $archives ($(sed -n 's/^deb [^ ]* \([^ ]*\) .*/\1/p' "$target/etc/apt/sources.list" | paste -sd' '))"
if [ -d "$root/../shared" ]; then
  cp -r "$root/../shared" "$target/root/shared"
  chmod -R a-w "$target/root/shared"
fi
# The machine's own extra certificate authorities (a TLS-inspecting proxy's, say) belong to its
# network, not to the project: without them npm's registry would look forged inside the root.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$target/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$target/usr/local/share/ca-certificates/"
fi
chroot_mount "$target"

failed=0
for command in "${commands[@]}"; do
  name=${command##*/}
  log="$work/${name%.sh}.log"
  start=$(date +%s)
  status=0
  if [ "$command" = .ci/run ]; then
    chroot_run "$target" "cd /root/qtr4 && CI=true bash .ci/run </dev/null" >"$log" 2>&1 || status=$?
  else
    chroot_run "$target" "cd /root/qtr4 && $command" >"$log" 2>&1 || status=$?
  fi
  seconds=$(($(date +%s) - start))
  printf '%s: exit status %d, wall time %dm%02ds (log: %s)\n' \
    "$command" "$status" $((seconds / 60)) $((seconds % 60)) "$log"
  [ "$status" -eq 0 ] || { failed=1; tail -n 20 "$log"; }
done
# Which browsers the page's tests met: main alone and the security archive give different ones.
browsers=$(chroot_run "$target" "dpkg-query -W -f='\${Package} \${Version}\n' firefox-esr chromium 2>/dev/null" || true)
browsers=${browsers//$'\n'/, }
echo "browsers in the root ($archives): ${browsers:-none installed}"
exit $failed
