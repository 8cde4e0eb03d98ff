#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of the four operations (and the raising union) on "L|L"
# texts of growing size (see huge_input_test.cpp): each tenfold step in items should
# cost about tenfold in memory and not much more than tenfold in time.
#   tests/robustness/scaling.sh BUILD_DIR [scattered|ascending [ITEMS...]]
# Defaults: scattered, 10^5 10^6 10^7 items.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [scattered|ascending [ITEMS...]]}
order=${2:-scattered}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000 10000000)
program=$build/tests/robustness/mirdal_huge_input_test
printf '%10s %12s %10s %10s   (%s)\n' items "text bytes" seconds "peak MB" "$order"
for n in "${sizes[@]}"; do
  out=$(/usr/bin/time -f '%e %M' "$program" "$n" "$order" 2>&1) || { echo "$out"; exit 1; }
  bytes=$(sed -n 's/^operand text: \([0-9]*\) bytes.*/\1/p' <<<"$out")
  read -r seconds kb < <(tail -n 1 <<<"$out")
  printf '%10s %12s %10s %10s\n' "$n" "$bytes" "$seconds" "$((kb / 1024))"
done
