#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The JavaScript package's stage of scripts/test.sh: builds the WebAssembly
# module with Debian's emscripten, holds it to its size, runs the core's
# tests built the same way in Node on the plain and simd128 levels, installs the
# development dependencies (package-lock.json) and runs `npm test` with
# Node's own test runner: the shared tables in Node and in headless
# Chromium, the functions, the module, the TypeScript check, the packed
# tarball installed into an empty project, the playground page; then the
# benchmark once, briefly, as a smoke run (its figures are no test).
# Installs what it needs as root on Debian (emscripten, chromium); says
# loudly what it could not run; on CI (CI=true) a test not run is a failure.
#   bash js/test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

banner() {
  echo "########################################################################"
  echo "$1"
  echo "########################################################################"
}

need=()
command -v emcmake >/dev/null || need+=(emscripten)
# GoogleTest's sources, which the core's tests are built with here.
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
[ -x /usr/bin/chromium ] || need+=(chromium)
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  echo "== js: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
command -v emcmake >/dev/null || { echo "js: emscripten is needed to build the module (apt-get install emscripten)" >&2; exit 1; }
[ -f /usr/src/googletest/CMakeLists.txt ] || { echo "js: GoogleTest's sources are needed for the core's tests (apt-get install googletest)" >&2; exit 1; }
command -v node >/dev/null && command -v npm >/dev/null || { echo "js: node and npm are needed" >&2; exit 1; }
node_major=$(node -p 'process.versions.node.split(".")[0]')
[ "$node_major" -ge 20 ] || { echo "js: the tests need Node 20 or later (playwright-core); this is $(node --version)" >&2; exit 1; }

echo "== js: the WebAssembly module"
bash build.sh
wasm=src/mirdal.wasm
raw=$(wc -c <"$wasm")
gzipped=$(gzip -9c "$wasm" | wc -c)
echo "== js: $wasm is $raw bytes, $gzipped gzipped (at most 150000 and 60000)"
[ "$raw" -le 150000 ] && [ "$gzipped" -le 60000 ] || { echo "js: the module outgrew its size" >&2; exit 1; }

echo "== js: the core's tests built as the module is, in Node, on each of its levels (plain, simd128)"
# emscripten's tools need Debian's Node modules (see build.sh).
emscripten_node_path=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
tests=build/core-tests
NODE_PATH=$emscripten_node_path emcmake cmake -S . -B "$tests" -DCMAKE_BUILD_TYPE=Release -DMIRDAL_JS_CORE_TESTS=ON >/dev/null
NODE_PATH=$emscripten_node_path cmake --build "$tests" -j"${MIRDAL_JOBS:-4}" --target mirdal_ranges_test
for level in plain simd128; do
  # A level the module lacks exits 77: here that is a failure too.
  status=0
  node "$tests/mirdal/ranges/mirdal_ranges_test.js" --scan_level=$level --gtest_brief=1 || status=$?
  [ $status = 0 ] || { echo "js: the core's tests on the $level level failed (exit $status)" >&2; exit 1; }
done

echo "== js: npm ci (development dependencies, package-lock.json)"
npm ci --no-audit --no-fund --loglevel=error

echo "== js: npm test"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
npm test 2>&1 | tee "$log" || status=$?
skipped=$(sed -n 's/^# skipped //p' "$log" | tail -n 1)
if [ "${skipped:-0}" != 0 ]; then
  banner "NOT RUN: $skipped of the JavaScript tests: $(grep -o 'NOT RUN: .*' "$log" | sort -u | tr '\n' ' ')"
  [ "${CI:-}" != true ] || { echo "CI=true: every JavaScript test must run here" >&2; exit 1; }
fi
[ $status = 0 ] || exit 1
grep -q '^# pass [1-9]' "$log" || { echo "js: npm test ran no test" >&2; exit 1; }

echo "== js: the benchmark, a smoke run (both libraries must give the same sets)"
node bench/bench.js --quick
