#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the tests need and runs every test:
#   1. the whole suite, plain build;
#   2. the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer
#      (LeakSanitizer with it), the allocation-failure sweep among it;
#   3. the threads test under ThreadSanitizer;
#   4. every level of the reading loop (tests/levels/every_level.sh): the
#      core's tests natively and on emulated processors (qemu-user) that must
#      choose each level, the 32-bit Linux build among them; the AVX-512 level
#      compiled against portable stand-ins on any processor
#      (tests/levels/avx512_emulated.sh); the whole suite on two other
#      machines, aarch64 and the big-endian s390x, built with clang and
#      Debian's cross libraries and run under qemu-user
#      (tests/levels/other_machines.sh; Debian's gcc cross compilers are not
#      used: they would remove gcc-multilib); and each libFuzzer target on
#      each level, MIRDAL_FUZZ_SECONDS (default 60) in all;
#   5. the 64-bit and the 32-bit Windows DLL, each proven by a Win32 host under
#      wine: the 64-bit one always, the 32-bit one where this machine can run
#      32-bit programs (its export and import tables are checked everywhere).
# After the plain build, the library as users take it: installed and used by
# C and C++ consumers (g++/libstdc++, clang++/libc++), the installed tool with
# a clean environment, its binary interface against the one kept in abi/,
# the static library, and the Python package; then a
# coverage report of the library and the tool (a measure, not a gate).
# Usage: scripts/test.sh   (as root on Debian it installs the packages itself)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake g++ make pkg-config python3 libgtest-dev locales libbenchmark-dev
          clang-14 libclang-rt-14-dev llvm-14 qemu-user gcc-multilib g++-multilib
          g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 wine wine64 wine32:i386
          libc++-14-dev libc++abi-14-dev man-db gcovr abigail-tools
          python3-dev python3-venv python3-pybind11 python3-setuptools python3-pytest python3-hypothesis
          python3-mypy libsimde-dev
          libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross binutils-aarch64-linux-gnu
          libc6-dev-s390x-cross libstdc++-12-dev-s390x-cross libgcc-12-dev-s390x-cross binutils-s390x-linux-gnu)
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  # wine runs 32-bit Windows programs with the i386 packages (where the
  # kernel runs 32-bit programs at all; they install everywhere).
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

echo "== ABI: the shared libraries' binary interfaces against abi/libmirdal.abi and abi/libmirdal_people.abi"
bash tests/check_abi.sh build/test .

echo "== static library (BUILD_SHARED_LIBS=OFF): installed and used"
cmake -S . -B build/static -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build build/static -j"$jobs"
bash tests/static_install_test.sh build/static .

echo "== Python package: pip install . in a virtual environment, pytest"
# Debian's interpreter, for which apt installed pybind11, pytest, hypothesis and
# mypy (the tests check the package's types with it).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
rm -rf build/venv
"$python" -m venv --system-site-packages build/venv
# pip builds outside the source tree: nothing in it but the venv is written.
marker=$(mktemp)
build/venv/bin/pip install --quiet --no-build-isolation --no-index .
written=$(find . \( -path ./build/venv -o -path ./.git \) -prune -o -newer "$marker" -print)
rm -f "$marker"
[ -z "$written" ] || { echo "pip install . wrote into the source tree:"; echo "$written"; exit 1; }
got=$(cd build && venv/bin/python -c 'import mirdal; print(mirdal.union("5-7|1-3"))')
[ "$got" = "5-7,1-3" ] || { echo "python: mirdal.union(\"5-7|1-3\") gave '$got'"; exit 1; }
# pytest's status 5 means that no test was collected: a failure here too.
status=0
build/venv/bin/python -m pytest -q -p no:cacheprovider python/tests || status=$?
if [ $status != 0 ]; then
  [ $status = 5 ] && echo "pytest collected no tests"
  exit 1
fi

bash js/test.sh   # the JavaScript package: the module built with emscripten, npm test in Node and Chromium

# ---- coverage: a measure, not a gate ---------------------------------------
# Lines and branches of ranges/, exports/, platform/ and tool/ reached by the
# tests, from a build of its own (-O0, so that lines map to code), printed
# after the plain run. Left out: the 100 MB test (minutes at -O0, and no line
# that the smaller tests miss) and the threads test, whose threads race on the
# counters (negative counts that gcovr refuses) unless every count is an
# atomic update, which makes the other tests five times slower.
echo "== coverage: every test but the 100 MB one and the threads tests"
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

echo "== TSan: the threads tests"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_SANITIZE=thread >/dev/null
cmake --build build/tsan -j"$jobs" --target mirdal_threads_test mirdal_people_threads_test
ctest --test-dir build/tsan --output-on-failure -L threads

echo "== every level: the core's tests on each level and the 32-bit build"
levels_start=$SECONDS
bash tests/levels/every_level.sh build/test build/m32 "$jobs"
bash tests/levels/avx512_emulated.sh build/avx512_emulated "$jobs" $((${MIRDAL_FUZZ_SECONDS:-60} / 4 + 1))
echo "== other machines: the suite on aarch64 and on the big-endian s390x, under qemu-user"
bash tests/levels/other_machines.sh build/cross "$jobs"
echo "== every level: each libFuzzer target on each level, ${MIRDAL_FUZZ_SECONDS:-60} s in all"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRDAL_FUZZ=ON "-DMIRDAL_SANITIZE=address;undefined" -DMIRDAL_BUILD_TESTS=OFF -DMIRDAL_BUILD_TOOL=OFF \
  -DMIRDAL_FUZZ_SECONDS="${MIRDAL_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build/fuzz -j"$jobs"
ctest --test-dir build/fuzz/fuzz --output-on-failure -j"$jobs" | tee build/fuzz/levels.log
# A level this processor lacks is skipped by its targets: said, and on CI a
# failure, but for the AVX-512 level, which avx512_emulated.sh has fuzzed on
# any processor.
if grep -q 'Skipped' build/fuzz/levels.log; then
  echo "########################################################################"
  echo "SKIPPED: fuzzing on the levels this processor lacks:"
  grep 'Skipped' build/fuzz/levels.log
  echo "########################################################################"
  if [ "${CI:-}" = true ] && grep 'Skipped' build/fuzz/levels.log | grep -qv '_avx512 '; then
    echo "CI=true: every level must be fuzzed here" >&2
    exit 1
  fi
fi
echo "== every level: $((SECONDS - levels_start)) s"

echo "== Windows DLLs under wine"
windows_start=$SECONDS
# On CI these tests must run; elsewhere a machine without wine or a cross
# compiler says so loudly instead of passing quietly.
banner() {
  echo "########################################################################"
  echo "$1"
  echo "########################################################################"
}
windows_skipped() {
  banner "SKIPPED: Windows DLL tests ($1)"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: the Windows DLL tests must run here" >&2
    exit 1
  fi
}

# Whether the kernel executes 32-bit x86 programs differs between machines of
# the same kind, and only starting one tells. wine's 32-bit loader is one; the
# kernel refusing it ("Exec format error", exit 126) is the one answer that
# skips the 32-bit run. Anything else that keeps it from starting is a fault.
wine32_loader=/usr/lib/wine/wine
runs_32bit=
why_not_32bit=
probe_32bit() {
  local loader=$1 header output status
  if [ ! -f "$loader" ]; then
    why_not_32bit="$loader missing: is wine32:i386 installed?"
    return 2
  fi
  # ELF, 32-bit class, x86 machine: the probe must not be something else.
  header=$(od -An -tx1 -N20 "$loader" | tr -d ' \n')
  if [ "${header:0:10}" != 7f454c4601 ] || [ "${header:36:4}" != 0300 ]; then
    why_not_32bit="$loader is not a 32-bit x86 ELF program"
    return 2
  fi
  status=0
  output=$("$loader" --version 2>&1) || status=$?
  if [ "$status" = 0 ]; then
    runs_32bit=yes
  elif [ "$status" = 126 ] && [[ $output == *"Exec format error"* ]]; then
    runs_32bit=no
    why_not_32bit="this machine's kernel does not execute 32-bit x86 programs: $loader gives \"Exec format error\""
  else
    why_not_32bit="$loader --version failed with exit $status: $output"
    return 2
  fi
}

wine64_loader=$(command -v /usr/lib/wine/wine64 wine64 | head -n 1 || true)
if [ -z "$wine64_loader" ] || ! command -v wineserver >/dev/null; then
  windows_skipped "wine64 not available"
elif ! command -v x86_64-w64-mingw32-g++-win32 >/dev/null || ! command -v i686-w64-mingw32-g++-win32 >/dev/null; then
  windows_skipped "mingw-w64 cross compilers (x86_64 and i686) not available"
elif ! command -v localedef >/dev/null || [ ! -f /usr/share/i18n/locales/ja_JP ]; then
  windows_skipped "localedef or the ja_JP locale source not available (package locales)"
elif ! probe_32bit "$wine32_loader"; then
  windows_skipped "$why_not_32bit"
else
  # Each build has its wine prefix, made by its first test; their wineservers
  # outlive the tests unless told otherwise, so they are stopped however this
  # stage ends.
  stop_wineservers() {
    for prefix in build/win64/wineprefix build/win32/wineprefix; do
      [ -d "$prefix" ] && WINEPREFIX=$PWD/$prefix wineserver -k 2>/dev/null || true
    done
  }
  trap stop_wineservers EXIT
  # Waits for the last wine process of a prefix; one that hangs on is ended.
  wait_wineserver() { WINEPREFIX=$PWD/$1 timeout 60 wineserver -w || WINEPREFIX=$PWD/$1 wineserver -k || true; }

  # Both DLLs are built and their tables checked whatever this machine runs.
  cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win64 -j"$jobs"
  cmake --build build/win32 -j"$jobs"

  echo "== Windows, 64-bit DLL: the whole suite under $wine64_loader"
  ctest --test-dir build/win64 --output-on-failure -j"$jobs"
  wait_wineserver build/win64/wineprefix

  if [ "$runs_32bit" = yes ]; then
    echo "== Windows, 32-bit DLL: the whole suite under $wine32_loader"
    ctest --test-dir build/win32 --output-on-failure -j"$jobs"
    wait_wineserver build/win32/wineprefix
  else
    echo "== Windows, 32-bit DLL: export and import tables and the install, no run"
    ctest --test-dir build/win32 --output-on-failure -R '^windows_(dll_tables|install)$'
    # Not a failure, even on CI: the 64-bit DLL has just passed the same suite.
    banner "SKIPPED: running the 32-bit Windows DLL ($why_not_32bit); it is built, its tables and install are checked, and the 64-bit DLL ran the same suite"
  fi
fi
echo "== Windows stage: $((SECONDS - windows_start)) s"
