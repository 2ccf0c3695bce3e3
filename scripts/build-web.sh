#!/usr/bin/env bash
# Builds the updater's web page: the engine and the emulated QTR-4 in WebAssembly, the site in
# build-web/site/ (static files only: host them as they are) and its zip,
# build-web/qtr4-updater-web-VERSION.zip. Installs what is missing first (scripts/web/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${WEB_BUILD_DIR:-$root/build-web}
jobs=${JOBS:-$(nproc)}

"$root/scripts/web/install-deps.sh"
. "$root/scripts/web/emscripten-env.sh"

emcmake cmake -S "$root/web" -B "$out/wasm" -G Ninja -DQTR_SITE_DIR="$out/site" "$@" >/dev/null
cmake --build "$out/wasm" -j "$jobs"

version=$(sed -n 's/^project(QTR4FirmwareUpdater VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip_file="$out/qtr4-updater-web-$version.zip"
rm -f "$zip_file"
(cd "$out/site" && zip -q -r -X "$zip_file" .)
echo "site: $out/site"
echo "zip:  $zip_file"
