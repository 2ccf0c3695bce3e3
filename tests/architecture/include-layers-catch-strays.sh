#!/usr/bin/env bash
# Usage: include-layers-catch-strays.sh SOURCE_DIR
# Shows that include-layers.sh sees every front: in a copy of the sources, one stray include at a
# time is added to a file of ui/, app/, cli/, web/front/ (and one below the fronts), and the check
# must fail on it, naming that file. The unchanged copy must pass first.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
check=$(dirname "$0")/include-layers.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

(cd "$source_dir" && find . \( -path './build*' -o -path '*/.*' -o -name node_modules \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.mm' \) -exec cp --parents -t "$copy" {} +)
"$check" "$copy" >/dev/null || { echo "the unchanged sources do not pass" >&2; exit 2; }

# file to change -> the stray include added to it
declare -A strays=(
  [ui/MainComponent.cpp]="cli/CliRun.h"
  [app/Main.cpp]="cli/CliOptions.h"
  [cli/CliRun.cpp]="ui/MainComponent.h"
  [web/front/WebPanel.cpp]="emulator/lib/EmulatedDevice.h"
  [update/UpdateEngine.cpp]="ui/MainComponent.h"
)

missed=0
for file in "${!strays[@]}"; do
  cp "$copy/$file" "$copy/$file.kept"
  echo "#include \"${strays[$file]}\"" >>"$copy/$file"
  if output=$("$check" "$copy" 2>&1); then
    echo "a stray include of ${strays[$file]} in $file passed the check" >&2
    missed=1
  elif [[ $output != *"$file:"*"includes ${strays[$file]}"* ]]; then
    echo "the check failed without naming the stray include in $file: $output" >&2
    missed=1
  else
    echo "caught: $file includes ${strays[$file]}"
  fi
  mv "$copy/$file.kept" "$copy/$file"
done
exit $missed
