#!/usr/bin/env bash
# Runs one command inside a small VM that has the kernel's whole USB and sound stack: Debian's
# amd64 kernel under qemu's software emulation, this machine's / shared read-only (with a
# throw-away writable layer) and RESULTS shared writable at the same path.
# Usage: boot-vm.sh RESULTS SECONDS COMMAND [ARGS...]
# The command starts in the current directory; its output lands in RESULTS/guest.log, the VM's
# console in RESULTS/console.log and its kernel log in RESULTS/dmesg.log. Exits with the
# command's status, or 124 when the VM did not finish within SECONDS.
# QTR_VM_CPU picks qemu's CPU model (default max); QTR_VM_MEMORY the VM's memory in MiB (2048).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -lt 3 ]; then
  echo "usage: $0 RESULTS SECONDS COMMAND [ARGS...]" >&2
  exit 2
fi
mkdir -p "$1"
results=$(cd "$1" && pwd)
seconds=$2
shift 2

# QTR_VM_KERNEL_DIR: where the unpacked kernel is kept (default: build/vm-kernel).
kernel_dir=$("$root/tests/vm/install-vm-deps.sh" ${QTR_VM_KERNEL_DIR:+"$QTR_VM_KERNEL_DIR"})
kernel_dir=$(cd "$kernel_dir" && pwd)
version=$(ls "$kernel_dir/lib/modules")
rm -f "$results/guest-status" "$results/guest.log" "$results/console.log" "$results/dmesg.log"

# The initramfs: static busybox, the init script and the modules that reach the 9p root.
initramfs=$(mktemp -d)
trap 'rm -rf "$initramfs"' EXIT
mkdir -p "$initramfs"/{bin,modules,proc,sys,dev}
cp /bin/busybox "$initramfs/bin/busybox"
cp "$here/initramfs-init.sh" "$initramfs/init"
modprobe -d "$kernel_dir" -S "$version" --show-depends -a virtio_pci 9pnet_virtio 9p overlay \
  | awk '$1 == "insmod" && !seen[$2]++ { print $2 }' | while read -r module; do
    cp "$module" "$initramfs/modules/"
    basename "$module" >>"$initramfs/modules/order"
  done
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) >"$results/initramfs.cpio.gz"

{
  printf 'guest_directory=%q\n' "$PWD"
  printf 'set --'
  printf ' %q' "$@"
  printf '\n'
} >"$results/guest-command.sh"

# timeout runs qemu in a process group of its own: stop it too when this script is stopped.
run_vm() {
  rm -f "$results/console.log" "$results/guest.log" "$results/guest-status"
  timeout --kill-after=10 "$seconds" qemu-system-x86_64 \
    -accel tcg,thread=multi -cpu "${QTR_VM_CPU:-max}" -smp 2 -m "${QTR_VM_MEMORY:-2048}" \
    -kernel "$kernel_dir/boot/vmlinuz-$version" -initrd "$results/initramfs.cpio.gz" \
    -append "console=ttyS0 quiet panic=-1 qtr.kernel=$kernel_dir qtr.results=$results qtr.runner=$here/guest-runner.sh qtr.project=$root" \
    -display none -monitor none -serial "file:$results/console.log" -no-reboot -nic none \
    -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
    -fsdev local,id=results,path="$results",security_model=none,multidevs=remap \
    -device virtio-9p-pci,fsdev=results,mount_tag=results &
  vm=$!
  status=0
  wait "$vm" || status=$?
}
trap 'kill "${vm:-}" 2>/dev/null || true; rm -rf "$initramfs"' EXIT
trap 'exit 143' TERM INT
run_vm
# qemu's software emulation has died by a signal before the guest started its command (seen once:
# SIGSEGV after 7 s). The guest has run nothing then, so it is started once more.
if [ "$status" -gt 128 ] && [ "$status" -ne 137 ] && [ ! -e "$results/guest.log" ]; then
  echo "qemu died (status $status) before the guest started; starting it once more" >&2
  run_vm
fi
rm -f "$results/initramfs.cpio.gz"

if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "the VM did not finish within $seconds s; its console:" >&2
  tail -n 20 "$results/console.log" >&2
  exit 124
fi
if [ ! -f "$results/guest-status" ]; then
  echo "the VM ended without running the command (qemu status $status); its console:" >&2
  tail -n 20 "$results/console.log" >&2
  exit 1
fi
exit "$(cat "$results/guest-status")"
