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

# --- Robustness stage -------------------------------------------------------
# The whole suite again under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, the allocation-failure sweep among it; the
# threads test under ThreadSanitizer; then each fuzz target for
# MIRDAL_FUZZ_SECONDS (default 60) under libFuzzer. The 100 MB test
# (label "huge") runs in the plain build above only: instrumented it takes
# minutes and shows nothing new.
robustness_packages=(clang-14 libclang-rt-14-dev llvm-14)
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${robustness_packages[@]}" >/dev/null
fi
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
# --- end robustness stage ---------------------------------------------------
