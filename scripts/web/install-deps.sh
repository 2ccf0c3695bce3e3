#!/usr/bin/env bash
# Installs, on Debian 12, what the web page's build and its tests need, on top of install-deps.sh
# (the engine's tests under Node are built from the same GoogleTest sources as the Windows ones):
# emscripten (it brings Debian's nodejs), zlib's header (JUCE's core names it; nothing of it is
# linked), Chromium and Firefox ESR for the headless tests, npm for their client (puppeteer-core)
# and axe-core, zip for the site's zip, librsvg's rsvg-convert for the app's icon in the sizes its
# manifest names, esbuild to minify the page's scripts and style.
# Safe to run again: only what is missing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh"
. "$root/scripts/lib/packages.sh"

packages=(
  emscripten zlib1g-dev googletest
  chromium firefox-esr
  zip unzip python3 librsvg2-bin esbuild
)
install_packages "${packages[@]}"
# A machine whose Node.js comes from elsewhere has its npm with it (and Debian's npm would conflict
# with that Node.js).
command -v npm >/dev/null || install_packages npm
