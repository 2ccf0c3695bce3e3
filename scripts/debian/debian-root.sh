#!/usr/bin/env bash
# Makes DIR a fresh, minimal Debian 12 root (debootstrap --variant=minbase bookworm). The first
# run keeps the bare root as a tarball in CACHE_DIR (default build/debian-root in the repository);
# later runs unpack that instead of downloading again. Needs root.
# $QTR_ARCHIVES picks the apt sources the root gets:
#   main+security (default)  what a new installation has: bookworm, bookworm-updates and the
#                            security archive, bookworm-security
#   main                     bookworm alone, as a machine that never took an update: its browsers
#                            are those of the last point release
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
archives=${QTR_ARCHIVES:-main+security}

case "$archives" in
  main) sources="deb $mirror bookworm main" ;;
  main+security)
    sources="deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main" ;;
  *)
    echo "QTR_ARCHIVES must be main or main+security, not \"$archives\"" >&2
    exit 2 ;;
esac

. "$root/scripts/lib/packages.sh"
install_packages debootstrap >&2

mkdir -p "$cache_dir"
# Two roots made at once (one for each QTR_ARCHIVES) share the one tarball.
exec 9>"$cache_dir/lock"
flock 9
if [ ! -f "$tarball" ]; then
  staging="$cache_dir/staging"
  rm -rf --one-file-system "$staging"
  debootstrap --variant=minbase bookworm "$staging" "$mirror" >&2
  rm -rf "$staging"/var/cache/apt/archives/*.deb "$staging"/var/lib/apt/lists/*
  tar -C "$staging" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$staging"
fi
exec 9>&-

mkdir -p "$target"
tar -C "$target" -xf "$tarball"
# Written after unpacking, so that one tarball serves both and one kept from before this choice
# existed gets the sources asked for.
echo "$sources" >"$target/etc/apt/sources.list"
cp /etc/resolv.conf "$target/etc/resolv.conf"
