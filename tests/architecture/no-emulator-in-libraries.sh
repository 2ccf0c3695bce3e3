#!/usr/bin/env bash
# Usage: no-emulator-in-libraries.sh AR EMULATOR_SOURCE_DIR LIBRARY...
# Fails when one of the static libraries holds an object compiled from a source under the
# emulator's folder. The linker drops unused objects, so the program's symbols prove nothing:
# the archives it links are what must be clean.
set -euo pipefail
ar_tool=$1
emulator_dir=$2
shift 2

mapfile -t emulator_objects < <(find "$emulator_dir" -name '*.cpp' -printf '%f\n' | sort -u)
[[ ${#emulator_objects[@]} -gt 0 ]] || { echo "no emulator sources under $emulator_dir" >&2; exit 2; }

found=0
for library in "$@"; do
    while read -r member; do
        source_name=${member%.o}
        source_name=${source_name%.obj}
        for emulator_object in "${emulator_objects[@]}"; do
            if [[ $source_name == "$emulator_object" ]]; then
                echo "$library holds $member, compiled from the emulator" >&2
                found=1
            fi
        done
    done < <("$ar_tool" t "$library")
done
if [[ $found -eq 0 ]]; then
    echo "no emulator object in: $*"
fi
exit $found
