#!/bin/sh
# SPDX-License-Identifier: MIT
# The targets of the core, each a ratio within one run of this script: the
# short shape at 10^5 and 10^6 items (ascending and shuffled) and its floors,
# the small texts, and the peers at 10^3 items when node and perl can run
# them. Prints the table of bench/summary.py --targets: minor faults per MB of
# text beside every time, headed by the machine's transparent huge pages (the
# mode of /sys/kernel/mm/transparent_hugepage, and whether a large block asked
# for them got them), with a banner when they were not granted; after it, how
# much the floors moved between repetitions, with a banner above a tenth.
#
#   sh bench/targets.sh [BUILD_DIR] [REPETITIONS]
#
# BUILD_DIR is a Release build with the benchmark suite (build/bench, from
# bench/run.sh); REPETITIONS (default 5) of every series, interleaved at
# random, give the medians. The JSON is kept in BUILD_DIR/targets.json.
# Takes four to five minutes.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/bench}
repetitions=${2:-5}
json=$build/targets.json
"$build/bench/mirdal_benchmark" \
  --benchmark_filter='^((floor/)?short(_shuffled)?(/(union|intersect|exclude|missing))?/(100000|1000000)|(floor/)?small(_shuffled)?(/exclude)?/(1024|16384|65536))$' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json \
  >"$build/targets.log" 2>&1 || { cat "$build/targets.log" >&2; exit 1; }
peers=
if command -v node >/dev/null && command -v perl >/dev/null && perl -MSet::IntSpan -e 1 2>/dev/null &&
   [ -d bench/peers/node_modules/multi-integer-range ]; then
  sh bench/peers/bench_peers.sh "$build" 1000 >/dev/null
  peers="--peers $build/peers/peers.jsonl"
else
  echo "peers not run: they need node with bench/peers/node_modules (npm ci) and perl's Set::IntSpan" >&2
fi
echo "mirdal $(git describe --always --dirty 2>/dev/null || echo '?'), $repetitions repetitions, $(date -u '+%Y-%m-%d %H:%M UTC')"
# shellcheck disable=SC2086
python3 bench/summary.py --targets "$json" $peers
