#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the WebAssembly module of the package from the project's sources
# (CMakeLists.txt here adds the project as it is) into src/mirdal.wasm, where
# src/native.js loads it. Needs Debian's emscripten (apt-get install
# emscripten); run by `npm run build` and before `npm pack`.
#   bash js/build.sh [CMAKE_BUILD_TYPE]     (Release by default: see CMakeLists.txt)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
type=${1:-Release}
command -v emcmake >/dev/null || { echo "build.sh: emcmake not found: install emscripten (apt-get install emscripten)" >&2; exit 1; }
# emscripten's tools are Node programs that need Debian's Node modules
# (acorn among them), which this machine's Node does not search by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
build=$here/build/wasm-$type
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build" -j"${MIRDAL_JOBS:-4}" --target mirdal_wasm
cp "$build/mirdal.wasm" "$here/src/mirdal.wasm"
# The package carries the project's licence, as its terms ask.
cp "$here/../LICENSE" "$here/LICENSE"
echo "build.sh: src/mirdal.wasm, $(wc -c <"$here/src/mirdal.wasm") bytes ($type)"
