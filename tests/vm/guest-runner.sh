#!/bin/bash
# Runs inside the VM after the switch to the host's root: runs the command the host left in the
# results share, keeps its output and status there, and powers the VM off whatever happens.
results=$1
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export HOME=/tmp
trap 'sync; /bin/busybox poweroff -f' EXIT

# What udev and systemd would set up on a real system.
ln -sfn /proc/self/fd /dev/fd
ln -sfn /proc/self/fd/0 /dev/stdin
ln -sfn /proc/self/fd/1 /dev/stdout
ln -sfn /proc/self/fd/2 /dev/stderr
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts 2>/dev/null
hostname qtr-vm

# shellcheck source=/dev/null
. "$results/guest-command.sh"
cd "$guest_directory" || exit 1
"$@" >"$results/guest.log" 2>&1
echo $? >"$results/guest-status"
dmesg >"$results/dmesg.log" 2>&1
