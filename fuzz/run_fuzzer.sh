#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one fuzz target for a bounded time, starting from the given corpora
# (ctest gives the target's kept corpus, the seeds and the regressions). On a
# crash, leak, timeout or divergence it prints the input that caused it and
# fails; a target built for a level this processor lacks exits with 79
# (skipped). The inputs it found are left in WORK_DIR/corpus, for
# fold_corpus.sh.
#   run_fuzzer.sh FUZZER SECONDS WORK_DIR CORPUS_DIR... [-- LIBFUZZER_OPTION...]
set -u
fuzzer=$1 seconds=$2 work=$3
shift 3
corpora=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do corpora+=("$1"); shift; done
[ $# -gt 0 ] && shift
dict=$(dirname "$0")/mirdal.dict

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

# New inputs go to a fresh corpus of this run; the given corpora are only read.
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$dict" -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "${corpora[@]}" >"$work/log" 2>&1
status=$?

# A target built for a level this processor lacks cannot run (on_scan_level.cpp).
if [ $status -eq 79 ] && grep -q '^SKIPPED: ' "$work/log"; then
  echo "$(basename "$fuzzer") $(grep '^SKIPPED: ' "$work/log")"
  exit 79
fi
grep -E '^INFO: reading on level|^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb' "$work/log"
if [ $status -eq 0 ] && [ -z "$(ls -A "$work/artifacts")" ]; then
  echo "$(basename "$fuzzer"): no fault in ${seconds} s"
  exit 0
fi

echo "$(basename "$fuzzer") FAILED (exit status $status); the end of its log:"
tail -n 60 "$work/log"
for input in "$work/artifacts"/*; do
  [ -f "$input" ] || continue
  echo "---- input $input ($(wc -c <"$input") bytes), to keep it: copy it into fuzz/regressions/"
  od -A d -t x1z -v "$input" | head -n 64
  echo "base64: $(base64 -w 0 "$input" | head -c 4096)"
done
exit 1
