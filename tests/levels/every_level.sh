#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core's tests on every level of the reading loop, each through the real
# dispatch on a processor that must choose it, and the 32-bit build:
#   tests/levels/every_level.sh HOST_BUILD M32_BUILD [JOBS]
# HOST_BUILD is a built 64-bit tree of the tests (build/test of
# scripts/test.sh); M32_BUILD is configured and built here with
# cmake/linux-i686.cmake. The runs:
#   64-bit  natively (avx512 where the processor has it); qemu-x86_64 -cpu
#           Nehalem (sse2), -cpu max (avx2: qemu emulates no AVX-512)
#   32-bit  natively where the kernel runs 32-bit programs (up to avx2);
#           qemu-i386 -cpu pentium3 and pentium2 (plain), -cpu n270 (sse2),
#           -cpu max (avx2)
# Each run first asks the level probe which level the dispatch chose and
# fails when it is not the one that processor must give (natively: the one
# /proc/cpuinfo's flags give), then runs mirdal_ranges_test (whose level
# tests run on every level up to the chosen one), mirdal_exports_test (in the
# test locales), mirdal_differential_test and the fuzz targets' replays of
# their corpora. check_instructions.sh then holds the machine code of both
# builds to their baselines, which an emulated processor does not (see
# there). What cannot run here is said in a banner and, with CI=true, fails.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 HOST_BUILD M32_BUILD [JOBS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
host_build=$(cd "$1" && pwd) || exit 1
m32_build=$2
jobs=${3:-$(nproc)}
logs=$(mktemp -d "${TMPDIR:-/tmp}/mirdal_levels.XXXXXX")
trap 'rm -rf "$logs"' EXIT
tests=(ranges/mirdal_ranges_test exports/mirdal_exports_test tests/mirdal_differential_test)
# The fuzz targets' replays of the seeds, the regressions and the kept corpus,
# which reach the shared library with the inputs that fuzzing found.
replays=(differential exports reading_report)
replay_targets=()
for replay in "${replays[@]}"; do replay_targets+=("mirdal_${replay}_replay_test"); done
probe=tests/levels/mirdal_scan_level_probe

failed=()
skipped=()
banner() {
  echo "########################################################################"
  echo "$1"
  echo "########################################################################"
}
skip() {
  skipped+=("$1")
  banner "SKIPPED: $1"
}

# The level this machine's own processor must give, from the kernel's report
# of its features rather than from the code under test.
native_level() {
  local flags
  flags=$(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null)
  local has_avx512=yes flag
  for flag in avx512f avx512bw avx512vl avx512vbmi avx512_vbmi2 bmi2; do
    [[ " $flags " == *" $flag "* ]] || has_avx512=
  done
  if [ -n "$has_avx512" ]; then echo avx512
  elif [[ " $flags " == *" avx2 "* ]]; then echo avx2
  elif [[ " $flags " == *" sse2 "* ]]; then echo sse2
  else echo plain
  fi
}

# One run: the probe, then each test program, on one processor.
#   run NAME EXPECTED_LEVEL BUILD [RUNNER...]
run() {
  local name=$1 expected=$2 build=$3
  shift 3
  local runner=("$@") log=$logs/$name.log start=$SECONDS level status test out passed own skips
  {
    echo "== $name: ${runner[*]:-natively}"
    status=0
    level=$("${runner[@]}" "$build/$probe" "$expected" 2>&1) || status=$?
    if [ $status != 0 ]; then
      echo "FAILED: the level probe (exit $status): $level"
      echo 1 >"$logs/$name.status"
      return
    fi
    echo "the dispatch chose $level, as this processor must"
    status=0
    for test in "${tests[@]}"; do
      out=$logs/$name.$(basename "$test")
      if LOCPATH=$build/locales "${runner[@]}" "$build/$test" >"$out" 2>&1; then
        passed=$(grep -Eo '^\[  PASSED  \] [0-9]+ tests?' "$out" | grep -Eo '[0-9]+')
        # The level tests of the core are named after their level (".../avx2").
        own=
        [ "$test" = "${tests[0]}" ] && own=$(grep -cE "^\[       OK \] .*/$level \(" "$out")
        if [ -z "$passed" ] || [ "$passed" = 0 ]; then
          echo "FAILED: $(basename "$test") ran no test"
          status=1
        elif [ "$own" = 0 ]; then
          echo "FAILED: $(basename "$test") ran no test on level $level"
          status=1
        else
          # A test that skipped itself (GTEST_SKIP) is counted apart, not among the passed.
          skips=$(grep -Eo '^\[  SKIPPED \] [0-9]+' "$out" | grep -Eo '[0-9]+$')
          echo "$(basename "$test"): $passed tests passed${own:+, $own of them on level $level}${skips:+, $skips SKIPPED}"
        fi
      else
        echo "FAILED: $(basename "$test"); the end of its output:"
        grep -E '^\[  FAILED  \]' "$out" | head -n 20
        tail -n 30 "$out"
        status=1
      fi
    done
    for replay in "${replays[@]}"; do
      out=$logs/$name.replay_$replay
      if "${runner[@]}" "$build/fuzz/mirdal_${replay}_replay_test" "$build/fuzz/seed_corpus" \
           "$source_dir/fuzz/regressions" "$source_dir/fuzz/corpus/$replay" >"$out" 2>&1 &&
         grep -Eq '^replayed [1-9][0-9]* inputs without a fault' "$out"; then
        echo "mirdal_${replay}_replay_test: $(grep -E '^replayed' "$out")"
      else
        echo "FAILED: mirdal_${replay}_replay_test; the end of its output:"
        tail -n 30 "$out"
        status=1
      fi
    done
    echo "($((SECONDS - start)) s)"
    echo $status >"$logs/$name.status"
  } >"$log" 2>&1
}

names=()
start_run() {
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  names+=("$1")
  run "$@" &
}

# ---- the 32-bit build ---------------------------------------------------
# A 32-bit program of the multilib compilers tells whether they work and
# whether this kernel runs such programs: "Exec format error" (exit 126) is
# the one answer that leaves the 32-bit code to qemu-i386 alone.
m32_ok=
m32_native=
hello=$logs/hello32
printf 'int main(void) { return 0; }\n' >"$hello.c"
if ! gcc -m32 -march=i686 "$hello.c" -o "$hello" 2>"$hello.err" ||
   ! g++ -m32 -march=i686 -x c++ "$hello.c" -o "$hello.cxx" 2>>"$hello.err"; then
  skip "the 32-bit build: gcc/g++ -m32 cannot build a program (gcc-multilib, g++-multilib): $(head -c 300 "$hello.err")"
elif [ ! -f /usr/src/googletest/googletest/include/gtest/gtest.h ]; then
  skip "the 32-bit build: no GoogleTest sources in /usr/src/googletest (googletest, libgtest-dev)"
else
  m32_ok=yes
  status=0
  out=$("$hello" 2>&1) || status=$?
  if [ $status = 0 ]; then
    m32_native=yes
  elif [ $status = 126 ] && [[ $out == *"Exec format error"* ]]; then
    m32_native=no
    if ! command -v qemu-i386 >/dev/null; then
      skip "the 32-bit build: this kernel does not run 32-bit programs and there is no qemu-i386 (qemu-user)"
      m32_ok=
    fi
  else
    failed+=("a 32-bit program would not start (exit $status): $out")
    m32_ok=
  fi
fi
if [ -n "$m32_ok" ]; then
  echo "== the 32-bit build (i686, no SSE in the baseline) in $m32_build"
  emulator=()
  if [ "$m32_native" = no ]; then
    # Test discovery at build time runs the test programs.
    emulator=(-DCMAKE_CROSSCOMPILING_EMULATOR=qemu-i386)
  fi
  if cmake -S "$source_dir" -B "$m32_build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/linux-i686.cmake" \
       -DMIRDAL_GTEST_SOURCE=/usr/src/googletest -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DMIRDAL_BUILD_BENCHMARKS=OFF -DMIRDAL_BUILD_TOOL=OFF "${emulator[@]}" >"$logs/m32.configure" 2>&1 &&
     cmake --build "$m32_build" -j"$jobs" --target mirdal_scan_level_probe "${tests[@]##*/}" \
       "${replay_targets[@]}" \
       >"$logs/m32.build" 2>&1 &&
     ctest --test-dir "$m32_build" -R '^make_locales$' --output-on-failure >"$logs/m32.locales" 2>&1; then
    m32_build=$(cd "$m32_build" && pwd)
  else
    cat "$logs/m32.configure" "$logs/m32.build" "$logs/m32.locales" 2>/dev/null | tail -n 40
    failed+=("the 32-bit build")
    m32_ok=
  fi
fi
if ! ctest --test-dir "$host_build" -R '^make_locales$' --output-on-failure >"$logs/host.locales" 2>&1; then
  cat "$logs/host.locales"
  failed+=("the test locales of $host_build")
fi

# ---- the runs -------------------------------------------------------------
# The longest first, so that the last to finish is a short one.
echo "== the runs, up to $jobs at once ($(qemu-x86_64 --version 2>/dev/null | head -n 1 || echo 'no qemu'))"
native=$(native_level)
if [ -n "$m32_ok" ]; then
  if command -v qemu-i386 >/dev/null; then
    start_run i686-qemu-max avx2 "$m32_build" qemu-i386 -cpu max
    start_run i686-qemu-n270 sse2 "$m32_build" qemu-i386 -cpu n270
    start_run i686-qemu-pentium3 plain "$m32_build" qemu-i386 -cpu pentium3
    # Without SSE at all: the one model on which qemu stops at any vector
    # instruction of the plain code (its pentium3 runs SSE2's).
    start_run i686-qemu-pentium2 plain "$m32_build" qemu-i386 -cpu pentium2
  else
    skip "the 32-bit tests on emulated processors: no qemu-i386 (qemu-user)"
  fi
fi
if command -v qemu-x86_64 >/dev/null; then
  start_run x86_64-qemu-max avx2 "$host_build" qemu-x86_64 -cpu max
  start_run x86_64-qemu-Nehalem sse2 "$host_build" qemu-x86_64 -cpu Nehalem
else
  skip "the 64-bit tests on emulated processors: no qemu-x86_64 (qemu-user)"
fi
start_run x86_64-native "$native" "$host_build"
if [ -n "$m32_ok" ]; then
  if [ "$m32_native" = yes ]; then
    # The 32-bit build goes up to AVX2.
    start_run i686-native "$([ "$native" = avx512 ] && echo avx2 || echo "$native")" "$m32_build"
  else
    echo "this machine's kernel does not run 32-bit programs (\"Exec format error\"): the 32-bit build runs under qemu-i386 only"
  fi
fi
wait
for name in "${names[@]}"; do
  cat "$logs/$name.log"
  [ "$(cat "$logs/$name.status" 2>/dev/null)" = 0 ] || failed+=("$name")
done

# ---- the machine code -----------------------------------------------------
echo "== only the kernels go beyond the baseline"
bash "$here/check_instructions.sh" x86_64 "$host_build/libmirdal.so" "${tests[@]/#/$host_build/}" ||
  failed+=("the 64-bit machine code")
if [ -n "$m32_ok" ]; then
  bash "$here/check_instructions.sh" i686 "$m32_build/libmirdal.so" "${tests[@]/#/$m32_build/}" ||
    failed+=("the 32-bit machine code")
fi

if [ ${#skipped[@]} != 0 ]; then
  banner "every level: NOT RUN here: $(printf '%s; ' "${skipped[@]}")"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: every level must run here" >&2
    failed+=("what could not run")
  fi
fi
if [ ${#failed[@]} != 0 ]; then
  echo "every level FAILED: $(printf '%s; ' "${failed[@]}")"
  exit 1
fi
echo "every level: every run passed"
