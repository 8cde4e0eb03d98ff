#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The AVX-512 level on any processor: its kernel source compiled a second
# time against portable stand-ins of its instructions (SIMDe and the plain
# ones of ranges/levels/avx512_ops.h; CMake option MIRDAL_AVX512_EMULATED,
# a test build only), and held to the plain reading as the native level is:
#   tests/levels/avx512_emulated.sh WORK_DIR [JOBS] [FUZZ_SECONDS]
# In WORK_DIR:
#   test/    the tests' build: the level probe must report avx512 (the
#            emulated level runs on every processor, so the dispatch chooses
#            it); no AVX-512 instruction may stand anywhere in its library or
#            test programs (what runs is the emulation, not the processor);
#            then mirdal_ranges_test on its own level and forced to avx512
#            (the level's tests against ReadItem, the core's suite on it),
#            mirdal_exports_test, mirdal_differential_test, and the replays
#            of the fuzz targets' corpora through the shared library.
#   fuzz/    libFuzzer (clang, ASan and UBSan): the differential, exports and
#            reading report targets on the avx512 level, FUZZ_SECONDS each
#            (default 20); with a banner, and on CI a failure, where clang's
#            fuzzer run-time is missing.
#   mutant/  the same source with one line of the kernel broken at a time
#            (the mutants below): each must make mirdal_ranges_test fail on
#            the emulated level, or these tests could not see a broken
#            kernel. The source tree itself is never changed.
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 WORK_DIR [JOBS] [FUZZ_SECONDS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$1
jobs=${2:-$(nproc)}
fuzz_seconds=${3:-20}
mkdir -p "$work"
work=$(cd "$work" && pwd)
failed=()
skipped=()
banner() {
  echo "########################################################################"
  echo "$1"
  echo "########################################################################"
}

if [ ! -f /usr/include/simde/x86/avx512.h ]; then
  banner "SKIPPED: the emulated AVX-512 level: no SIMDe headers (libsimde-dev)"
  [ "${CI:-}" = true ] && { echo "CI=true: the AVX-512 level must run here" >&2; exit 1; }
  exit 0
fi

tests=(ranges/mirdal_ranges_test exports/mirdal_exports_test tests/mirdal_differential_test)
replays=(differential exports reading_report)
targets=(mirdal_scan_level_probe)
for t in "${tests[@]}"; do targets+=("${t##*/}"); done
for r in "${replays[@]}"; do targets+=("mirdal_${r}_replay_test"); done

# ---- the tests' build ------------------------------------------------------
build=$work/test
echo "== the emulated AVX-512 level: build in $build"
if ! { cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_AVX512_EMULATED=ON \
         -DMIRDAL_BUILD_BENCHMARKS=OFF -DMIRDAL_BUILD_TOOL=OFF >"$work/test.configure" 2>&1 &&
       cmake --build "$build" -j"$jobs" --target "${targets[@]}" >"$work/test.build" 2>&1 &&
       ctest --test-dir "$build" -R '^make_locales$' >"$work/test.locales" 2>&1; }; then
  tail -n 40 "$work/test.configure" "$work/test.build" "$work/test.locales" 2>/dev/null
  echo "emulated AVX-512 level FAILED: the build"
  exit 1
fi
level=$("$build/tests/levels/mirdal_scan_level_probe" avx512 2>&1) ||
  failed+=("the level probe: $level")
# Any ZMM or opmask register in the machine code would be the processor's
# AVX-512, not the emulation.
for file in "$build/libmirdal.so" "${tests[@]/#/$build/}"; do
  found=$(objdump -d --no-show-raw-insn "$file" | grep -m3 -E '%zmm|%k[0-7]')
  [ -z "$found" ] || failed+=("$file holds AVX-512 instructions: $found")
done
run_test() {  # NAME COMMAND...
  local name=$1 out=$work/$1.log
  shift
  if LOCPATH=$build/locales "$@" >"$out" 2>&1; then
    echo "$name: $(grep -E '^\[  PASSED  \]|^replayed' "$out" | head -n 1)"
  else
    echo "FAILED: $name; the end of its output:"
    tail -n 30 "$out"
    failed+=("$name")
  fi
}
run_test ranges "$build/ranges/mirdal_ranges_test"
# Forced to the level by name, as on a processor that has it.
run_test ranges_at_avx512 "$build/ranges/mirdal_ranges_test" --scan_level=avx512
own=$(grep -cE '^\[       OK \] .*/avx512 \(' "$work/ranges_at_avx512.log")
[ "$own" -gt 0 ] || failed+=("no test of the core ran on the avx512 level")
run_test exports "$build/exports/mirdal_exports_test"
run_test differential "$build/tests/mirdal_differential_test"
for r in "${replays[@]}"; do
  run_test "replay_$r" "$build/fuzz/mirdal_${r}_replay_test" "$build/fuzz/seed_corpus" \
    "$source_dir/fuzz/regressions" "$source_dir/fuzz/corpus/$r"
  grep -Eq '^replayed [1-9][0-9]* inputs without a fault' "$work/replay_$r.log" ||
    failed+=("replay_$r replayed nothing")
done

# ---- libFuzzer on the emulated level --------------------------------------
fuzz=$work/fuzz
if command -v clang++-14 >/dev/null && [ -d /usr/lib/llvm-14/lib/clang ]; then
  echo "== libFuzzer on the emulated avx512 level, $fuzz_seconds s a target"
  fuzzers=()
  for r in "${replays[@]}"; do fuzzers+=("mirdal_${r}_fuzzer_avx512"); done
  if CC=clang-14 CXX=clang++-14 cmake -S "$source_dir" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DMIRDAL_AVX512_EMULATED=ON -DMIRDAL_FUZZ=ON "-DMIRDAL_SANITIZE=address;undefined" \
       -DMIRDAL_BUILD_TESTS=OFF -DMIRDAL_BUILD_TOOL=OFF -DMIRDAL_BUILD_BENCHMARKS=OFF >"$work/fuzz.configure" 2>&1 &&
     cmake --build "$fuzz" -j"$jobs" --target mirdal_seed_corpus "${fuzzers[@]}" \
       >"$work/fuzz.build" 2>&1; then
    :
  else
    tail -n 40 "$work/fuzz.configure" "$work/fuzz.build" 2>/dev/null
    failed+=("the fuzz build")
  fi
  for r in "${replays[@]}"; do
    fuzzer=$fuzz/fuzz/mirdal_${r}_fuzzer_avx512
    [ -x "$fuzzer" ] || continue
    if bash "$source_dir/fuzz/run_fuzzer.sh" "$fuzzer" "$fuzz_seconds" "$fuzz/run_${r}_avx512" \
         "$source_dir/fuzz/corpus/$r" "$fuzz/fuzz/seed_corpus" "$source_dir/fuzz/regressions" \
         >"$work/fuzz_$r.log" 2>&1; then
      echo "fuzz $r on avx512: $(grep -m1 -E 'stat::number_of_executed_units' "$fuzz/run_${r}_avx512/log" || echo done)"
    else
      cat "$work/fuzz_$r.log"
      failed+=("fuzz $r on avx512")
    fi
  done
else
  skipped+=("libFuzzer on the emulated level: no clang-14 (clang-14, libclang-rt-14-dev)")
  banner "SKIPPED: ${skipped[-1]}"
fi

# ---- a broken kernel must fail ----------------------------------------------
# Each mutant: a line of ranges/levels/avx512.cpp (a fixed string) and what
# replaces it, in a copy of the source.
mutants=(
  # nine- and ten-digit numbers joined wrongly
  'w::Lanes64(100000000)|w::Lanes64(10000000)'
  # a "-" at an item's start taken as plain ("-5")
  '(marks & ~digitBefore)|(c & ~digitBefore)'
  # numbers of eleven digits taken as plain
  'uint64_t bad = ~w::BelowBytes(lengths, w::Bytes(10))|uint64_t bad = ~w::BelowBytes(lengths, w::Bytes(11))'
  # a range's first value not carried to its last
  'const uint64_t fromPrevious = dashAfter << 1;|const uint64_t fromPrevious = dashAfter;'
  # the division of operand texts blind to the double quote
  "w::EqualBytes(x, w::Bytes('\"'))|w::EqualBytes(x, w::Bytes('\\''))"
  # the writer's digits split at 10 wrongly
  'w::MulHigh16(pairs, w::Lanes16(6554))|w::MulHigh16(pairs, w::Lanes16(6553))'
  # values of nine digits taken for the writer's digits
  'w::Lanes32(100000000)|w::Lanes32(1000000000)'
)
mutant=$work/mutant
echo "== broken kernels, $((${#mutants[@]})) of them, must fail the emulated level's tests"
rm -rf "$mutant/src"
mkdir -p "$mutant/src"
(cd "$source_dir" && git ls-files -co --exclude-standard -z | grep -zv '^build/' | tar cf - --null -T -) |
  tar xf - -C "$mutant/src"
kernel=$mutant/src/ranges/levels/avx512.cpp
cp "$kernel" "$mutant/kernel.orig"
cmake -S "$mutant/src" -B "$mutant/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_AVX512_EMULATED=ON \
  -DMIRDAL_BUILD_BENCHMARKS=OFF -DMIRDAL_BUILD_TOOL=OFF >"$work/mutant.configure" 2>&1 ||
  failed+=("the mutants' build")
for entry in "${mutants[@]}"; do
  from=${entry%%|*} to=${entry#*|}
  cp "$mutant/kernel.orig" "$kernel"
  python3 - "$kernel" "$from" "$to" <<'PY' || { failed+=("mutant not applied: $from"); continue; }
import sys
path, old, new = sys.argv[1:]
text = open(path).read()
if text.count(old) != 1:
    sys.exit("the line to break is not in the kernel once: " + old)
open(path, "w").write(text.replace(old, new))
PY
  if ! cmake --build "$mutant/build" -j"$jobs" --target mirdal_ranges_test >"$work/mutant.build" 2>&1; then
    tail -n 20 "$work/mutant.build"
    failed+=("mutant does not build: $to")
    continue
  fi
  if "$mutant/build/ranges/mirdal_ranges_test" --scan_level=avx512 --gtest_filter='*/avx512' \
       >"$work/mutant.log" 2>&1; then
    failed+=("a broken kernel passed: $to")
    echo "FAILED: the broken kernel \"$to\" passed the tests"
  else
    echo "broken kernel \"$to\": $(grep -cE '^\[  FAILED  \] .*avx512' "$work/mutant.log") tests failed, as they must"
  fi
done
cp "$mutant/kernel.orig" "$kernel"

if [ ${#skipped[@]} != 0 ] && [ "${CI:-}" = true ]; then
  echo "CI=true: every part of the emulated AVX-512 level must run here" >&2
  failed+=("what could not run")
fi
if [ ${#failed[@]} != 0 ]; then
  echo "emulated AVX-512 level FAILED: $(printf '%s; ' "${failed[@]}")"
  exit 1
fi
echo "emulated AVX-512 level: every run passed"
