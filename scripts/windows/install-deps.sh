#!/usr/bin/env bash
# Installs, on Debian 12, what the Windows build and its tests under Wine need, on top of
# install-deps.sh: the MinGW-w64 cross compilers (POSIX threads), MinGW zlib, Wine, NSIS and zip
# for the installer and the zip, unzip for the installer test's look into the zip, and what
# `apt-get source` needs to fetch Debian's sources of libjpeg-turbo and libpng.
# Safe to run again: apt-get skips what is already there, and the source entries are added once.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh"
. "$root/scripts/lib/packages.sh"

packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine wine64
  # Wine's X11 driver loads these at run time; libwine only recommends them.
  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3
  dpkg-dev xz-utils
  # GoogleTest's sources, built for Windows with the test suites.
  googletest
  # The installer and the zip of scripts/package-windows.sh; unzip lists the zip in its test.
  nsis zip unzip binutils-mingw-w64-x86-64
)


apt_sources=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
src_822=/etc/apt/sources.list.d/qtr4-deb-src.sources
src_one_line=/etc/apt/sources.list.d/qtr4-deb-src.list

# `apt-get source` needs deb-src entries for the archive the machine already uses. When none are
# configured, the machine's Debian entries are copied with the type deb-src into files of our
# own; a machine that has deb-src entries already is left as it is.
has_deb_src() {
  # -q succeeds on a match even when one of the files does not exist.
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "${apt_sources[@]}"
}

one_line_debian_entries_as_deb_src() {
  grep -hsE '^[[:space:]]*deb[[:space:]].*debian' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
}

deb822_debian_entries_as_deb_src() {
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && [ "$file" != "$src_822" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
  done
}

add_deb_src_entries() {
  local one_line deb822
  one_line=$(one_line_debian_entries_as_deb_src)
  deb822=$(deb822_debian_entries_as_deb_src)
  if [ -z "$one_line$deb822" ]; then
    echo "No Debian archive found in the APT sources: add deb-src entries by hand." >&2
    exit 1
  fi
  [ -z "$one_line" ] || printf '%s\n' "$one_line" | as_root tee "$src_one_line" >/dev/null
  [ -z "$deb822" ] || printf '%s\n' "$deb822" | as_root tee "$src_822" >/dev/null
  echo "Added deb-src entries for the machine's Debian archive in /etc/apt/sources.list.d/qtr4-deb-src.*"
}

# apt-get source needs the lists of the new entries at once, whatever else is missing.
if ! has_deb_src; then
  add_deb_src_entries
  refresh_package_lists
fi

install_packages "${packages[@]}"
