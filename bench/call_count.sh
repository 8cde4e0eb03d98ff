#!/bin/sh
# SPDX-License-Identifier: MIT
# Instructions per exported call, counted by callgrind: each call of the
# table below run once and 1025 times in separate processes, and the
# difference divided by 1024, so that the process's start, the library's
# loading and the first call's lazy binding and cold allocator drop out. The
# 1024 calls read the text at each of the 64 places it may begin from a
# multiple of 64 as often (mirdal_call_count): the figure is their mean.
#
#   sh bench/call_count.sh [BUILD_DIR] [OPERATION TEXT]...
#
# BUILD_DIR is a Release build (default build/rel) with mirdal_call_count
# (bench/); without pairs of OPERATION and TEXT the table's calls are counted.
set -eu
build=${1:-build/rel}
[ $# -gt 0 ] && shift
program="$build/bench/mirdal_call_count"
[ -x "$program" ] || { echo "no $program: build the target mirdal_call_count" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed: nothing counted" >&2; exit 1; }
if [ $# -eq 0 ]; then
  set -- exclude '1-10|4-6' \
    exclude '2,3,6,11-28,38-45,53,54,60,61|5-22,28-41,46-62,66-74,80-86,92,93' \
    union '2,3,6,11-28,38-45,53,54,60,61|5-22,28-41,46-62,66-74,80-86,92,93' \
    exclude '5,1-3|2'
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {  # instructions of the whole process for CALLS calls
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$program" "$1" "$2" "$3" >"$out/stdout" 2>"$out/stderr" ||
    { cat "$out/stderr" >&2; exit 1; }
  sed -n 's/^summary: *//p' "$out/cg"
}
printf '%-10s %12s  %s\n' operation 'per call' text
while [ $# -ge 2 ]; do
  one=$(count "$1" "$2" 1)
  many=$(count "$1" "$2" 1025)
  [ -n "$one" ] && [ -n "$many" ] || { echo "callgrind gave no summary for $1 $2" >&2; exit 1; }
  printf '%-10s %12s  %s -> %s\n' "$1" $(((many - one) / 1024)) "$2" "$(cat "$out/stdout")"
  shift 2
done
