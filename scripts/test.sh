#!/usr/bin/env bash
# Installs what the tests need and runs every test:
#   1. the whole suite, plain build;
#   2. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#      (LeakSanitizer with it), the allocation-failure sweep among it;
#   3. the threads test under ThreadSanitizer;
#   4. each libFuzzer target for MIRDAL_FUZZ_SECONDS (default 60);
#   5. the 32-bit Windows DLL, proven by a Win32 host under wine.
# Usage: scripts/test.sh   (as root on Debian it installs the packages itself)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config python3 libgtest-dev locales libbenchmark-dev
          clang-14 libclang-rt-14-dev llvm-14
          g++-mingw-w64-i686-win32 wine wine32:i386
          gcovr)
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

# ---- coverage: a measure, not a gate ---------------------------------------
# Lines and branches of ranges/, exports/, platform/ and tool/ reached by the
# tests, from a build of its own (-O0, so that lines map to code), printed
# after the plain run. Left out: the 100 MB test (minutes at -O0, and no line
# that the smaller tests miss) and the threads test, whose threads race on the
# counters (negative counts that gcovr refuses) unless every count is an
# atomic update, which makes the other tests five times slower.
echo "== coverage: every test but the 100 MB one and the threads test"
cov_flags=--coverage
cmake -S . -B build/cov -DCMAKE_BUILD_TYPE=Debug -DMIRDAL_BUILD_BENCHMARKS=OFF \
  "-DCMAKE_C_FLAGS=$cov_flags" "-DCMAKE_CXX_FLAGS=$cov_flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$cov_flags" "-DCMAKE_SHARED_LINKER_FLAGS=$cov_flags" >/dev/null
# Counts of an earlier build would clash with the new one's (test discovery
# runs the tests at build time), and those of discovery are no test's.
find build/cov -name '*.gcda' -delete 2>/dev/null || true
cmake --build build/cov -j"$jobs"
find build/cov -name '*.gcda' -delete
ctest --test-dir build/cov --output-on-failure -j"$jobs" -LE 'huge|threads'
cov_report=(gcovr --root . --object-directory build/cov
            --filter 'ranges/' --filter 'exports/' --filter 'platform/' --filter 'tool/'
            --exclude '.*_test\.cpp$' --exclude-directories 'build/cov/CMakeFiles/[0-9]'
            --exclude-throw-branches --exclude-unreachable-branches)
"${cov_report[@]}"
"${cov_report[@]}" --branches --print-summary
# ---- end of coverage --------------------------------------------------------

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
