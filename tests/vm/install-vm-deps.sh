#!/usr/bin/env bash
# Installs what the VM test needs on Debian 12: the emulator and tools as packages, and Debian's
# plain amd64 kernel unpacked (not installed) into a directory of its own, with its module index.
# Usage: install-vm-deps.sh [--browsers] [KERNEL_DIR]   (default: build/vm-kernel in the repository)
# With --browsers also the browsers the web page's VM test drives in the guest, which runs what
# this machine has installed. Prints nothing on success but the kernel directory; safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
browsers=()
if [ "${1:-}" = --browsers ]; then
  browsers=(chromium firefox-esr)
  shift
fi
kernel_dir=${1:-$root/build/vm-kernel}

# udev marks the VM's sound cards initialised, which Chromium's Web MIDI waits for; iproute2 brings
# up the loopback the page is served on.
packages=(qemu-system-x86 busybox-static kmod cpio alsa-utils libasound2-dev jq udev iproute2)
. "$root/scripts/lib/packages.sh"
install_packages "${packages[@]}" "${browsers[@]}" >&2

# The flavour that linux-image-amd64 points at; the cloud flavour has no sound drivers.
resolve_kernel() {
  kernel_package=$(apt-cache depends linux-image-amd64 |
    sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
  version=${kernel_package#linux-image-}
}
kernel_unpacked() {
  [ -n "$kernel_package" ] && [ -f "$kernel_dir/boot/vmlinuz-$version" ] &&
    [ -f "$kernel_dir/lib/modules/$version/modules.dep" ]
}

resolve_kernel
if ! kernel_unpacked; then
  # Stale package lists name a kernel the archive may no longer have: refresh them first.
  refresh_package_lists
  resolve_kernel
  if [ -z "$kernel_package" ]; then
    echo "cannot tell which kernel linux-image-amd64 depends on" >&2
    exit 1
  fi
fi

if ! kernel_unpacked; then
  download=$(mktemp -d)
  trap 'rm -rf "$download"' EXIT
  # apt's download sandbox user must be able to write there.
  chmod 777 "$download"
  (cd "$download" && apt-get download -qq "$kernel_package" >&2)
  rm -rf "$kernel_dir"
  mkdir -p "$kernel_dir"
  dpkg-deb -x "$download"/"$kernel_package"_*.deb "$kernel_dir"
  depmod -b "$kernel_dir" "$version"
fi
echo "$kernel_dir"
