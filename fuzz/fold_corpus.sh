#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Folds inputs into the kept corpus of one fuzz target (fuzz/corpus/NAME),
# minimised: libFuzzer merges the kept corpus and the new inputs into a fresh
# directory, keeping only inputs that reach something the ones before them
# did not, and that directory replaces the kept one. Every fuzz run of CI
# starts from the kept corpus, and every build of the tests replays it.
#   fuzz/fold_corpus.sh FUZZER NAME [NEW_INPUT_DIR...]
# FUZZER is the target's libFuzzer build (build/fuzz/fuzz/mirdal_NAME_fuzzer),
# NAME differential or exports; the new inputs are, for instance, the corpus
# directory of a run of run_fuzzer.sh (WORK_DIR/corpus).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 FUZZER NAME [NEW_INPUT_DIR...]" >&2
  exit 2
fi
fuzzer=$1 name=$2
shift 2
kept=$(cd "$(dirname "$0")" && pwd)/corpus/$name
[ -x "$fuzzer" ] || { echo "$fuzzer: no such fuzz target (build it with -DMIRDAL_FUZZ=ON)" >&2; exit 1; }
mkdir -p "$kept"
before=$(find "$kept" -type f | wc -l)

fresh=$(mktemp -d "${TMPDIR:-/tmp}/mirdal_corpus.XXXXXX")
trap 'rm -rf "$fresh"' EXIT
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
"$fuzzer" -merge=1 -timeout=10 -rss_limit_mb=2048 "$fresh" "$kept" "$@" >"$fresh.log" 2>&1 || {
  tail -n 40 "$fresh.log"
  echo "$(basename "$fuzzer"): the merge failed; fuzz/corpus/$name is unchanged" >&2
  rm -f "$fresh.log"
  exit 1
}
rm -f "$fresh.log"
after=$(find "$fresh" -type f | wc -l)
[ "$after" -gt 0 ] || { echo "the merge kept no input; fuzz/corpus/$name is unchanged" >&2; exit 1; }

rm -rf "$kept"
mkdir -p "$kept"
cp "$fresh"/* "$kept"/
echo "fuzz/corpus/$name: $before inputs before, $after now, $(cat "$kept"/* | wc -c) bytes"
