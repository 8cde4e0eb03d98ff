#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The 64-bit Windows DLL timed on the Linux suite's `short` and
# `short_shuffled` texts: builds mirdal.dll and bench/windows/windows_bench.cpp
# with the mingw-w64 cross compiler (Release, BUILD_DIR, default
# build/win64-bench) and runs the host under wine's 64-bit loader. Prints a
# table: the median time of each operation beside the floor, page faults per
# MB of text. A benchmark, not a test; it fails loudly where it cannot run.
#
#   bash bench/windows.sh [BUILD_DIR [REPETITIONS [N...]]]
#
# REPETITIONS (default 5) rounds; N items per list (default 100000 1000000).
# Takes a few minutes (the wine prefix is made on the first run).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win64-bench}
shift $(($# < 1 ? $# : 1))

banner() {
  echo "########################################################################" >&2
  echo "$1" >&2
  echo "########################################################################" >&2
}
wine64=$(command -v /usr/lib/wine/wine64 wine64 | head -n 1 || true)
if [ -z "$wine64" ] || ! command -v wineserver >/dev/null; then
  banner "NOT RUN: wine64 not found (Debian: apt-get install wine wine64)"
  exit 1
fi
if ! command -v x86_64-w64-mingw32-g++-win32 >/dev/null; then
  banner "NOT RUN: the mingw-w64 cross compiler x86_64-w64-mingw32-g++-win32 not found (Debian: apt-get install g++-mingw-w64-x86-64-win32)"
  exit 1
fi

# The toolchain is chosen once, when the build directory is made.
toolchain=()
[ -f "$build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake)
cmake -S . -B "$build" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DMIRDAL_BUILD_TESTS=OFF -DMIRDAL_BUILD_TOOL=OFF -DMIRDAL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target mirdal_windows_bench >/dev/null

# A wine prefix of its own in the build tree, as the Windows tests have;
# its wineserver is stopped however the run ends.
export WINEPREFIX=$PWD/$build/wineprefix WINEARCH=win64 WINELOADER=$wine64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d' DISPLAY=
trap 'wineserver -k 2>/dev/null || true' EXIT
[ -d "$WINEPREFIX" ] || "$wine64" wineboot -i >/dev/null 2>&1

echo "mirdal $(git describe --always --dirty 2>/dev/null || echo '?'), $("$wine64" --version), $(date -u '+%Y-%m-%d %H:%M UTC')"
cd "$build"
# The host counts the faults of the Linux process that runs it: this shell's,
# which execs wine's loader.
sh -c 'MIRDAL_BENCH_LINUX_PID=$$ exec "$0" ./mirdal_windows_bench.exe "$@"' "$wine64" "$@" | tr -d '\r'
