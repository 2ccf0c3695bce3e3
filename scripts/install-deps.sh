#!/usr/bin/env bash
# Installs, on Debian 12, every package the build, the tests and the GUI checks need.
# Safe to run again: only what is missing is installed. xvfb-run needs xauth, which xvfb only
# recommends; import and compare come from imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
  libssl-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  python3 patch git
)

. "$root/scripts/lib/packages.sh"
install_packages "${packages[@]}"
