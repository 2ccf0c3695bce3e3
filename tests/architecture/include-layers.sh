#!/usr/bin/env bash
# Usage: include-layers.sh SOURCE_DIR
# Fails when a file of one of the engine's folders includes a header of a folder above it. The
# layers, lowest first: platform/ (its system folders included), device/, firmware/, update/,
# panel/; each may include its own folder and those below it. Prints every include that breaks a layer.
set -euo pipefail
cd "$1"

# folder -> the folders its files may include
declare -A allowed=(
  [device]="device platform"
  [firmware]="firmware device platform"
  [update]="update firmware device platform"
  [panel]="panel update firmware device platform"
)

broken=0
checked=0
for folder in device firmware update panel; do
  while IFS=: read -r file line included; do
    checked=$((checked + 1))
    top=${included%%/*}
    if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
      echo "$file:$line includes $included, above $folder/" >&2
      broken=1
    fi
  done < <(grep -Hn -o '^#include "[^"]*"' "$folder"/*.cpp "$folder"/*.h |
    sed -E 's/^([^:]*):([0-9]*):#include "(.*)"$/\1:\2:\3/')
done
if [[ $checked -eq 0 ]]; then
  echo "no include found under $1: nothing was checked" >&2
  exit 2
fi
[[ $broken -eq 1 ]] || echo "$checked includes of device/, firmware/, update/ and panel/ keep to their layers"
exit $broken
