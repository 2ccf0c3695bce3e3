# shellcheck shell=bash
# The environment Debian's emscripten needs, for the scripts that build or run its output: source
# this file.
# emcc's JavaScript optimiser loads acorn from Debian's Node module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# A user who cannot write the package's cache (it holds the prebuilt system libraries) gets a
# copy of it of their own.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=${EM_CACHE:-$HOME/.cache/qtr4-emscripten}
  if [ ! -d "$EM_CACHE" ]; then
    mkdir -p "$(dirname "$EM_CACHE")"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
  fi
fi
