# shellcheck shell=bash disable=SC2034 # the names are used by the scripts that source this
# The Windows package's names, in one place for scripts/package-windows.sh and
# tests/package/windows-installer.sh: source this file, then call load_product_names. The
# product's names and version are CMake's, read from the build; the image names and digests are
# the program's own table.

uninstaller_file="uninstall.exe"
licence_file="LICENSE.txt"

# load_product_names BUILD_DIR: sets the names from the build's product.sh, and those the
# package derives from them. The product's name is the window's title, the name of the
# Start-menu shortcut, the install folder and the entry in the list of installed programs.
load_product_names() {
  if [ ! -f "$1/product.sh" ]; then
    echo "no product.sh in $1: is it a configured build?" >&2
    return 1
  fi
  . "$1/product.sh"
  product_file_stem=${product_name// /-}
  program_file="$program_name.exe"
  cli_program_file="$cli_program_name.exe"
  uninstall_key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_name"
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
