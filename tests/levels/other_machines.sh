#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole suite on two other machines, where the reading loop has the plain
# level alone: 64-bit Arm (aarch64) and the big-endian IBM Z (s390x), each
# built with clang and Debian's cross libraries (cmake/linux-*-clang.cmake)
# and run under qemu-user:
#   tests/levels/other_machines.sh BUILD_PREFIX [JOBS]
# builds BUILD_PREFIX-aarch64 and BUILD_PREFIX-s390x (build/cross-aarch64 ...
# from scripts/test.sh). Each run checks that the build is that machine's
# code in its byte order and that the dispatch chose the plain level, then
# runs ctest (the fuzz targets' replays of their corpora among it) and the
# tool's table through qemu. What cannot run on such a machine is left out by
# name, each with its reason, in a SKIPPED banner:
#   - the double-byte locale tests where the cross C library has no gconv
#     modules for Shift-JIS and code page 932 (setlocale refuses the locales);
#   - the address-space limit: qemu's own memory (its buffer of translated
#     code) lies far beyond any limit the test sets, and the test starts the
#     tool directly;
#   - the Python example: the host's interpreter cannot load another
#     machine's library;
#   - the tool's table as ctest runs it, which starts the tool directly: it
#     runs here through qemu instead (tool_test.sh's RUNNER), without its
#     address-space cases;
#   - the suite forced to each x86 level: those are not on these machines,
#     and the plain one is the level the whole suite runs on.
# A test that skips itself (GTEST_SKIP) is named in the banner with the
# reason it gave. Anything else that fails or does not run is a failure, and
# so is a run in which the tests of the word code (byte order) and the
# replays did not run and pass. A machine whose compiler, cross libraries or
# qemu are missing is said in a banner, and with CI=true fails.
set -uo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_PREFIX [JOBS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
prefix=$1
jobs=${2:-$(nproc)}
gtest_source=/usr/src/googletest
version=$(sed -n 's/^project(mirdal VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

failed=()
missing=()
banner() {
  echo "########################################################################"
  echo "$1"
  echo "########################################################################"
}

# One machine: run MACHINE TRIPLE ELF_DATA ELF_MACHINE
#   ELF_DATA 1 little-endian, 2 big-endian (byte 5 of the ELF header);
#   ELF_MACHINE the e_machine of its code (183 aarch64, 22 s390).
run() {
  local machine=$1 triple=$2 elf_data=$3 elf_machine=$4
  local build=$prefix-$machine root=/usr/$triple qemu=qemu-$machine start=$SECONDS
  local toolchain=$source_dir/cmake/linux-$machine-clang.cmake
  echo "== $machine: clang-14 --target=$triple, run under $qemu -L $root"

  local need=()
  command -v clang-14 >/dev/null || need+=("clang-14")
  command -v "$qemu" >/dev/null || need+=("$qemu (qemu-user)")
  command -v "$triple-ld" >/dev/null || need+=("$triple-ld (binutils-$triple)")
  [ -f "$root/lib/libc.so.6" ] && [ -f "$root/include/stdio.h" ] || need+=("the C library in $root (libc6-dev-*-cross)")
  compgen -G "$root/include/c++/*/vector" >/dev/null || need+=("libstdc++ in $root (libstdc++-12-dev-*-cross)")
  compgen -G "/usr/lib/gcc-cross/$triple/*/libgcc.a" >/dev/null || need+=("libgcc in /usr/lib/gcc-cross/$triple (libgcc-12-dev-*-cross)")
  [ -f "$gtest_source/googletest/include/gtest/gtest.h" ] || need+=("GoogleTest sources in $gtest_source (googletest)")
  if [ ${#need[@]} != 0 ]; then
    missing+=("$machine: no $(printf '%s, ' "${need[@]}" | sed 's/, $//')")
    banner "SKIPPED: the suite on $machine: missing $(printf '%s; ' "${need[@]}")"
    return
  fi

  mkdir -p "$build"
  if ! cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMIRDAL_GTEST_SOURCE="$gtest_source" \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRDAL_BUILD_BENCHMARKS=OFF >"$build/configure.log" 2>&1 ||
     ! cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1; then
    tail -n 40 "$build/configure.log" "$build/build.log" 2>/dev/null
    failed+=("$machine: the build")
    return
  fi

  # The library is that machine's code in its byte order, not the host's.
  local header
  header=$(od -An -tu1 -N20 "$build/libmirdal.so" | tr -s ' \n' ' ')
  read -r -a header <<<"$header"
  local got_machine=$((elf_data == 2 ? header[18] * 256 + header[19] : header[19] * 256 + header[18]))
  if [ "${header[4]}" != 2 ] || [ "${header[5]}" != "$elf_data" ] || [ "$got_machine" != "$elf_machine" ]; then
    echo "FAILED: $build/libmirdal.so is not 64-bit $machine code of its byte order (class ${header[4]}, data ${header[5]}, machine $got_machine)"
    failed+=("$machine: the build's machine")
    return
  fi
  echo "libmirdal.so: 64-bit $machine code, $([ "$elf_data" = 2 ] && echo big || echo little)-endian"

  local level status=0
  level=$("$qemu" -L "$root" "$build/tests/levels/mirdal_scan_level_probe" plain 2>&1) || status=$?
  if [ $status != 0 ]; then
    echo "FAILED: the level probe (exit $status): $level"
    failed+=("$machine: the level probe")
    return
  fi
  echo "the dispatch chose $level, as this machine must"

  # What cannot run here, by name, each with its reason.
  local skips=() reasons=()
  local converters=() dir
  for dir in "$root/usr/lib/$triple/gconv" "/usr/lib/$triple/gconv"; do
    [ -f "$dir/SJIS.so" ] && [ -f "$dir/CP932.so" ] && converters+=("$dir")
  done
  if [ ${#converters[@]} = 0 ]; then
    skips+=('^ShiftJis\.' '^Cp932\.' '^MultibyteTable\.DoubleByte')
    reasons+=("the double-byte locale tests (ShiftJis.*, Cp932.*, MultibyteTable.DoubleByte*): the cross C library has no gconv modules for SHIFT_JIS and WINDOWS-31J (SJIS.so, CP932.so in $root/usr/lib/$triple/gconv or /usr/lib/$triple/gconv), so setlocale refuses those locales")
  fi
  skips+=('^address_space_limit$')
  reasons+=("address_space_limit: qemu's own memory (its buffer of translated code) lies beyond any limit of the test, and the test starts the tool directly")
  skips+=('^example_python$')
  reasons+=("example_python: the host's Python cannot load the $machine library")
  skips+=('^command_line_tool$')
  reasons+=("command_line_tool as ctest runs it (it starts the tool directly): the tool's table runs below through $qemu instead, without its address-space cases")
  skips+=('^ranges_tests_at_')
  reasons+=("ranges_tests_at_*: the x86 levels (sse2 and up) are not on $machine, and the plain level is the one the whole suite runs on here")
  local exclude
  exclude=$(IFS='|'; echo "${skips[*]}")

  local log=$build/ctest.log
  status=0
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -E "$exclude" >"$log" 2>&1 || status=$?
  grep -E '^[0-9]+% tests passed|tests? failed' "$log" | head -n 3
  if [ $status != 0 ]; then
    echo "FAILED: ctest on $machine; its failures:"
    sed -n '/The following tests FAILED/,$p' "$log" | head -n 40
    grep -B2 -A20 -E '\*\*\*Failed|\*\*\*Exception|Timeout' "$log" | head -n 120
    failed+=("$machine: ctest")
  fi
  # The tests of the word and byte-order code must have run here and passed:
  # an exclusion that caught them would leave the point of this run untested.
  local required
  for required in 'WriteDecimal\.WritesWhatToCharsWrites' 'ByteWords\.LoadGivesTheFirstByteLowest' \
                  'Levels/NonDigitBitsOf\.MarksExactlyTheBytesThatAreNotDigits/plain' \
                  'SplitOperands\.SeesASpecialByteAtEveryPositionOfALongText' 'fuzz_differential_corpora' \
                  'fuzz_exports_corpora' 'fuzz_reading_report_corpora' 'huge_operand_text'; do
    if ! grep -Eq "Test +#[0-9]+: $required .* Passed +[0-9.]+ sec" "$log"; then
      echo "FAILED: $required did not run and pass on $machine"
      failed+=("$machine: $required")
    fi
  done
  # A test that skipped itself (GTEST_SKIP) gave its reason: it is named with
  # it below. A test that did not run for any other reason is a failure.
  if grep -E 'Not Run' "$log" | grep -v '(Skipped)' | grep -q .; then
    echo "FAILED: ctest did not run tests on $machine:"
    grep -E 'Not Run' "$log"
    failed+=("$machine: tests not run")
  fi
  local name why
  while read -r name; do
    why=$(awk -v name="$name" '$0 == "[ RUN      ] " name { found = 1; next }
                                found && / Skipped$/ { getline; print; exit }
                                found && /^\[ / { exit }' "$build/Testing/Temporary/LastTest.log")
    reasons+=("$name skipped itself: ${why:-no reason given}")
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")

  local tool_log=$build/tool_table.log
  if bash "$source_dir/tool/tool_test.sh" "$build/mirdal" "$version" "$qemu" -L "$root" >"$tool_log" 2>&1; then
    echo "the tool's table through $qemu: $(tail -n 1 "$tool_log")"
  else
    echo "FAILED: the tool's table through $qemu:"
    grep -v '^ok ' "$tool_log" | head -n 40
    failed+=("$machine: the tool's table")
  fi

  banner "SKIPPED on $machine: $(printf '%s; ' "${reasons[@]}")"
  echo "== $machine: $((SECONDS - start)) s"
}

run aarch64 aarch64-linux-gnu 1 183
run s390x s390x-linux-gnu 2 22

if [ ${#missing[@]} != 0 ]; then
  banner "other machines: NOT RUN here: $(printf '%s; ' "${missing[@]}")"
  if [ "${CI:-}" = true ]; then
    echo "CI=true: the suite must run on every other machine here" >&2
    failed+=("what could not run")
  fi
fi
if [ ${#failed[@]} != 0 ]; then
  echo "other machines FAILED: $(printf '%s; ' "${failed[@]}")"
  exit 1
fi
echo "other machines: every run passed"
