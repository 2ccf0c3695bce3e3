#!/usr/bin/env bash
# Formats the repository's tracked C++ sources with clang-format and the one .clang-format.
# With --check it changes nothing, lists the files that are not formatted and fails if any are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=0
case ${1:-} in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [ ${#sources[@]} -eq 0 ]; then
  echo "format: no tracked C++ sources found under $root" >&2
  exit 1
fi

if [ "$check" = 0 ]; then
  clang-format -i --style=file "${sources[@]}"
  exit 0
fi

unformatted=()
for file in "${sources[@]}"; do
  clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "format: not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#sources[@]} files formatted"
