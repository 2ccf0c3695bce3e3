#!/usr/bin/env bash
# Makes DIR a fresh, minimal Debian 12 root (debootstrap --variant=minbase bookworm) with the
# apt sources a new installation has. The first run keeps the result as a tarball in CACHE_DIR
# (default build/debian-root in the repository); later runs unpack that instead of
# downloading again. Needs root.
# Usage: debian-root.sh DIR [CACHE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 DIR [CACHE_DIR]" >&2
  exit 2
fi
target=$1
cache_dir=${2:-$root/build/debian-root}
tarball="$cache_dir/bookworm-minbase.tar"
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

. "$root/scripts/lib/packages.sh"
install_packages debootstrap >&2

if [ ! -f "$tarball" ]; then
  mkdir -p "$cache_dir"
  staging="$cache_dir/staging"
  rm -rf --one-file-system "$staging"
  debootstrap --variant=minbase bookworm "$staging" "$mirror" >&2
  cat >"$staging/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
  rm -rf "$staging"/var/cache/apt/archives/*.deb "$staging"/var/lib/apt/lists/*
  tar -C "$staging" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
fi

mkdir -p "$target"
tar -C "$target" -xf "$tarball"
cp /etc/resolv.conf "$target/etc/resolv.conf"
