#!/usr/bin/env bash
# Installs what the tests need and runs every test:
#   1. the whole suite, plain build;
#   2. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#      (LeakSanitizer with it), the allocation-failure sweep among it;
#   3. the threads test under ThreadSanitizer;
#   4. each libFuzzer target for MIRDAL_FUZZ_SECONDS (default 60);
#   5. the 32-bit Windows DLL, proven by a Win32 host under wine.
# After the plain build, the library as users take it: installed and used by
# C and C++ consumers (g++/libstdc++, clang++/libc++), the installed tool with
# a clean environment, the static library, and the Python package.
# Usage: scripts/test.sh   (as root on Debian it installs the packages itself)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config python3 libgtest-dev locales libbenchmark-dev
          clang-14 libclang-rt-14-dev llvm-14
          g++-mingw-w64-i686-win32 wine wine32:i386
          libc++-14-dev libc++abi-14-dev man-db
          python3-dev python3-venv python3-pybind11 python3-setuptools python3-pytest python3-hypothesis)
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  # wine runs 32-bit Windows programs with the i386 packages.
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
fi
jobs=$(nproc)

echo "== plain build: every test"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

# ---- The library as users take it: install, consumers, static, Python ----
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/test/CMakeCache.txt)
echo "== installed: the tool with a clean environment; C and C++ consumers via find_package and pkg-config"
bash tests/install_test.sh build/test . "$version"

echo "== static library (BUILD_SHARED_LIBS=OFF): installed and used"
cmake -S . -B build/static -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build build/static -j"$jobs"
bash tests/static_install_test.sh build/static .

echo "== Python package: pip install . in a virtual environment, pytest"
# Debian's interpreter, for which apt installed pybind11, pytest and hypothesis.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
rm -rf build/venv
"$python" -m venv --system-site-packages build/venv
build/venv/bin/pip install --quiet --no-build-isolation --no-index .
got=$(cd build && venv/bin/python -c 'import mirdal; print(mirdal.union("5-7|1-3"))')
[ "$got" = "5-7,1-3" ] || { echo "python: mirdal.union(\"5-7|1-3\") gave '$got'"; exit 1; }
# pytest's status 5 means that no test was collected: a failure here too.
status=0
build/venv/bin/python -m pytest -q -p no:cacheprovider python/tests || status=$?
if [ $status != 0 ]; then
  [ $status = 5 ] && echo "pytest collected no tests"
  exit 1
fi

# The 100 MB test (label "huge") runs in the plain build only: instrumented it
# takes minutes and shows nothing new.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
echo "== ASan+UBSan: every test but the 100 MB one"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DMIRDAL_SANITIZE=address;undefined" >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE huge

echo "== TSan: the threads test"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_SANITIZE=thread >/dev/null
cmake --build build/tsan -j"$jobs" --target mirdal_threads_test
ctest --test-dir build/tsan --output-on-failure -L threads

echo "== libFuzzer: each target for ${MIRDAL_FUZZ_SECONDS:-60} s"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRDAL_FUZZ=ON "-DMIRDAL_SANITIZE=address;undefined" -DMIRDAL_BUILD_TESTS=OFF -DMIRDAL_BUILD_TOOL=OFF \
  -DMIRDAL_FUZZ_SECONDS="${MIRDAL_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build/fuzz -j"$jobs"
ctest --test-dir build/fuzz/fuzz --output-on-failure -j"$jobs"

echo "== Windows DLL under wine"
# On CI these tests must run; elsewhere a machine without wine says so loudly
# instead of passing quietly.
windows_skipped() {
  echo "########################################################################"
  echo "SKIPPED: Windows DLL tests ($1)"
  echo "########################################################################"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: the Windows DLL tests must run here" >&2
    exit 1
  fi
}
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
