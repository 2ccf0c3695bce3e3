# shellcheck shell=bash disable=SC2034 # the names are used by the scripts that source this
# The Windows package's names, in one place for scripts/package-windows.sh and
# scripts/test-windows-installer.sh: source this file. The version is the CMake project's, read
# from the build; the image names and digests are the program's own table.

# The window's title: the name of the Start-menu shortcut, the install folder and the entry in
# the list of installed programs.
product_name="QTR-4 Firmware Updater"
product_publisher="TESKA"
product_file_stem="QTR-4-Firmware-Updater"
program_file="qtr4-updater.exe"
uninstaller_file="uninstall.exe"
licence_file="LICENSE.txt"
uninstall_key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_name"

# product_version BUILD_DIR: the project's version as the build's CMake cache holds it
product_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)
  if [ -z "$version" ]; then
    echo "no project version in $1/CMakeCache.txt: is it a configured build?" >&2
    return 1
  fi
  echo "$version"
}

# shipped_images ROOT WORK_DIR: prints "NAME.BIN DIGEST" for each image the program checks, from
# the program's own table, through a small host program compiled into WORK_DIR
shipped_images() {
  local root=$1 helper=$2/list-images
  c++ -std=c++20 -Wall -Wextra -I"$root" "$root/packaging/windows/list-images.cpp" -o "$helper"
  "$helper"
}

# size_kib: reads file sizes in bytes, one a line, and prints their sum in KiB, rounded up, as
# the list of installed programs shows it
size_kib() {
  awk '{ sum += $1 } END { print int((sum + 1023) / 1024) }'
}
