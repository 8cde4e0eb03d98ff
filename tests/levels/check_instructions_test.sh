#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_instructions.sh against samples of what it must refuse and accept
# (instruction_samples.c), compiled by the build's C compiler:
#   check_instructions_test.sh i686|x86_64 WORK_DIR CC [CFLAG...]
set -uo pipefail
arch=$1 work=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
status=0
# Each sample with the function the check must name, or none where it must
# accept the sample.
samples=("ACCEPTED " "NO_LEVEL CommaBits" "LEVEL_TOO_LOW CommaBitsSse2" "SSE41_AS_SSE2 SmallerSse2"
         "AVX512_AS_AVX2 CommaBitsAvx2")
if [ "$arch" = i686 ]; then
  samples+=("SSE2_NO_LEVEL CommaBits")
else
  samples+=("SSE2_NO_LEVEL ")
fi
for entry in "${samples[@]}"; do
  sample=${entry%% *} refused=${entry#* }
  object=$work/$sample.o
  if ! "$@" -O2 -c "-DSAMPLE_$sample" "$here/instruction_samples.c" -o "$object"; then
    echo "cannot compile the sample $sample"
    status=1
    continue
  fi
  verdict=0
  output=$(bash "$here/check_instructions.sh" "$arch" "$object" 2>&1) || verdict=$?
  expected=0
  [ -n "$refused" ] && expected=1
  if [ $verdict = $expected ] && { [ -z "$refused" ] || grep -q "^  $refused"$'\t' <<<"$output"; }; then
    echo "$sample: ${refused:+$refused refused, }exit $verdict, as it must"
  else
    echo "$sample: exit $verdict, where it must be $expected${refused:+ with $refused named}:"
    echo "$output"
    status=1
  fi
done
exit $status
