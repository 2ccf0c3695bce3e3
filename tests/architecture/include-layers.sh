#!/usr/bin/env bash
# Usage: include-layers.sh SOURCE_DIR
# Fails when a file of one of the engine's folders includes a header of a folder it may not
# include. Lowest first: platform/'s seams (its top-level files) include only platform/; device/,
# firmware/, update/ and panel/ each include their own folder and those below it. The code for
# one system (platform/linux/, windows/, web/, generic/) implements seams of its own and of the
# folders above it (firmware/'s MD5, device/'s frame sizes and reply assembly), so it may include
# platform/, device/ and firmware/, never update/, panel/ or a front. Prints every include that
# breaks a layer.
set -euo pipefail
cd "$1"

# folder -> the folders its files may include
declare -A allowed=(
  [platform]="platform"
  [platform/generic]="platform device firmware"
  [platform/linux]="platform device firmware"
  [platform/web]="platform device firmware"
  [platform/windows]="platform device firmware"
  [device]="device platform"
  [firmware]="firmware device platform"
  [update]="update firmware device platform"
  [panel]="panel update firmware device platform"
)

broken=0
checked=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file line included; do
    checked=$((checked + 1))
    top=${included%%/*}
    if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
      echo "$file:$line includes $included, which $folder/ may not include" >&2
      broken=1
    fi
  done < <(grep -Hn -o '^#include "[^"]*"' "$folder"/*.cpp "$folder"/*.h 2>/dev/null |
    sed -E 's/^([^:]*):([0-9]*):#include "(.*)"$/\1:\2:\3/')
done
if [[ $checked -eq 0 ]]; then
  echo "no include found under $1: nothing was checked" >&2
  exit 2
fi
[[ $broken -eq 1 ]] ||
  echo "$checked includes of platform/ (seams and systems), device/, firmware/, update/ and panel/ keep to their layers"
exit $broken
