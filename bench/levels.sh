#!/bin/sh
# SPDX-License-Identifier: MIT
# The parts of a call and the call on the other shapes, on each level of the
# reading loop: mirdal_parts_benchmark forced to every LEVEL in turn (default
# plain sse2 avx2 avx512; a level the processor lacks runs as its highest),
# then a table of medians and minima over the repetitions, each median beside
# its floor's from the same run, and the minor faults per MB of the calls.
#
#   sh bench/levels.sh [BUILD_DIR] [REPETITIONS] [LEVEL...]
#
# BUILD_DIR is a Release build with the benchmark suite (build/bench, from
# bench/run.sh). The JSON is kept in BUILD_DIR/levels-LEVEL.json. Takes
# about a minute per level.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/bench}
repetitions=${2:-5}
[ $# -gt 2 ] && shift 2 || set -- plain sse2 avx2 avx512
filter='^parts/((floor|check|walk|runs|call)/1000000|(floor|call)_.*)$'
for level in "$@"; do
  "$build/bench/mirdal_parts_benchmark" --scan_level="$level" --benchmark_filter="$filter" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$build/levels-$level.json" \
    --benchmark_out_format=json >"$build/levels-$level.log" 2>&1 ||
    { cat "$build/levels-$level.log" >&2; exit 1; }
done
# The build directory names what was timed; the source tree's commit is only
# that of this script, which may be another's.
echo "build $build (this script's tree: $(git describe --always --dirty 2>/dev/null || echo '?')), $repetitions repetitions, $(date -u '+%Y-%m-%d %H:%M UTC')"
for level in "$@"; do
  python3 - "$build/levels-$level.json" <<'PY'
import json, re, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
least = {}
for b in runs:
    if b.get("run_type") == "iteration":
        n = b["run_name"]
        least[n] = min(least.get(n, b["real_time"]), b["real_time"])
def floor_of(name):
    m = re.match(r"parts/(\w+?)(_(\w+))?/(\d+)$", name)
    return "parts/floor%s/%s" % ("_" + m.group(3) if m.group(3) else "", m.group(4))
level = next(iter(median.values())).get("label", "?")
print("\n%-28s %12s %9s %8s %10s   (%s)" % ("series", "median", "min", "floors", "faults/MB", level))
order = ["check/", "walk/", "runs/", "call/", "call_shuffled", "call_sorted", "call_junk", "call_small"]
def key(name):
    rank = next((i for i, o in enumerate(order) if "/" + o in name), len(order))
    return (rank, int(name.rsplit("/", 1)[1]))
for name in sorted((n for n in median if "/floor" not in n), key=key):
    b = median[name]
    floor = median.get(floor_of(name))
    ratio = b["real_time"] / floor["real_time"] if floor else float("nan")
    faults = b.get("faults_per_MB")
    print("%-28s %9.3f %-2s %9.3f %8.2f %10s" % (name, b["real_time"], b["time_unit"], least.get(name, float("nan")),
                                                 ratio, "%.2f" % faults if faults is not None else "-"))
PY
done
