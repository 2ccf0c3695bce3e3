#!/usr/bin/env bash
# Usage: include-layers.sh SOURCE_DIR
# Fails when a source file includes a header of a folder that its own folder may not include, or
# when a folder holds sources but has no rule below. Every folder with C++ sources is checked; a
# file takes the rule of the longest folder named below that holds it. An include without a folder
# is the including file's neighbour and always allowed. Prints every include that breaks a layer.
#
# Lowest first: presentation/ (text and boxes laid out in columns) stands on JUCE alone;
# platform/'s seams (its top-level files) on presentation/; the engine's folders, device/,
# firmware/, update/ and panel/, each on its own folder and those before it. The code for one
# system (platform/linux/, windows/, web/, generic/) implements the seams and firmware/'s MD5.
# The fronts, ui/ with app/, cli/ and the page's web/front/, stand on the engine, never on one
# another and never the reverse: nothing below ui/ includes ui/. The emulated device (emulator/)
# uses the engine's protocol; the shipped code never includes it, only the demos (emulator/demo/,
# web/demo/), the benchmarks and the tests do.
set -euo pipefail
cd "$1"

engine="device firmware update panel platform presentation"
declare -A allowed=(
  [presentation]="presentation"
  [platform]="platform presentation"
  [platform/generic]="platform"
  [platform/linux]="platform"
  [platform/web]="platform firmware"
  [platform/windows]="platform firmware"
  [device]="device platform"
  [firmware]="firmware device platform"
  [update]="update firmware device platform"
  [panel]="panel update firmware device platform"
  [ui]="ui $engine"
  [app]="app ui $engine"
  [cli]="cli $engine"
  [web/front]="web/front $engine"
  [web/demo]="web/demo emulator $engine"
  [emulator]="emulator update firmware device platform"
  [emulator/demo]="emulator app ui $engine"
  [bench]="bench emulator app ui cli $engine"
  [packaging]="firmware"
  [tests]="support emulator app ui cli $engine"
  [tests/fuzz]="device"
)

# The folder of the longest rule that holds `path`, or nothing.
rule_for() {
  local folder=$1
  while [[ -n $folder && $folder != . ]]; do
    if [[ -v allowed[$folder] ]]; then
      echo "$folder"
      return
    fi
    [[ $folder == */* ]] || break
    folder=${folder%/*}
  done
}

# Whether one of the folders in `folders` holds `included`.
may_include() {
  local folder
  for folder in $1; do
    [[ $2 == "$folder"/* ]] && return 0
  done
  return 1
}

mapfile -t sources < <(find . \( -path './build*' -o -path '*/.*' -o -name node_modules \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.mm' \) -print | sed 's|^\./||' | sort)
if [[ ${#sources[@]} -eq 0 ]]; then
  echo "no source file found under $1: nothing was checked" >&2
  exit 2
fi

broken=0
checked=0
declare -A unruled=()
for file in "${sources[@]}"; do
  folder=$(dirname "$file")
  rule=$(rule_for "$folder")
  if [[ -z $rule ]]; then
    unruled[$folder]=1
    broken=1
    continue
  fi
  while IFS=: read -r line included; do
    [[ $included == */* ]] || continue
    top=${included%%/*}
    # An angle include of a folder of ours is one of our headers too; any other is the system's.
    [[ -d $top || $top == support ]] || continue
    checked=$((checked + 1))
    if ! may_include "${allowed[$rule]}" "$included"; then
      echo "$file:$line includes $included, which $rule/ may not include" >&2
      broken=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*[">]' "$file" |
    sed -E 's/^([0-9]*):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*$/\1:\2/')
done
for folder in "${!unruled[@]}"; do
  echo "$folder/ holds sources but has no rule in $0: say which folders it may include" >&2
done
if [[ $checked -eq 0 ]]; then
  echo "no include of a folder of ours found under $1: nothing was checked" >&2
  exit 2
fi
[[ $broken -eq 1 ]] ||
  echo "$checked includes in ${#sources[@]} files keep to the layers of ${#allowed[@]} folders"
exit $broken
