#!/usr/bin/env bash
# Installs what the tests need and runs every test. Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config python3 libgtest-dev locales)
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
fi

jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

# ---- Windows DLL: cross-built with mingw-w64, proven by a Win32 host under wine ----
# Needs i386 packages; on CI these tests must run, elsewhere a machine without
# them says so instead of passing quietly.
windows_skipped() {
  echo "########################################################################"
  echo "SKIPPED: Windows DLL tests ($1)"
  echo "########################################################################"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: the Windows DLL tests must run here" >&2
    exit 1
  fi
}
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    g++-mingw-w64-i686-win32 wine wine32:i386 >/dev/null
fi
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  windows_skipped "wine not available"
elif ! command -v i686-w64-mingw32-g++-win32 >/dev/null; then
  windows_skipped "mingw-w64 cross compiler not available"
else
  # The prefix is made by the first test; its wineserver outlives the tests
  # unless told otherwise, so it is stopped however this stage ends.
  export WINEPREFIX=$PWD/build/win/wineprefix
  trap 'wineserver -k 2>/dev/null || true' EXIT
  cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
  cmake --build build/win -j"$jobs"
  ctest --test-dir build/win --output-on-failure -j"$jobs"
  # Waits for the last wine process; one that hangs on is ended.
  timeout 60 wineserver -w || wineserver -k
fi
