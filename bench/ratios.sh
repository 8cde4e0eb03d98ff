#!/bin/sh
# SPDX-License-Identifier: MIT
# The ratios of the sorted series at N = 10^6 to the floor, and their growth
# from 10^5, in several separate runs of the benchmark: the floor itself
# moves by up to half from one process to the next, so one run is a sample.
#   sh bench/ratios.sh [BUILD_DIR] [RUNS]     (BUILD_DIR as from bench/run.sh)
set -eu
build=${1:-build/bench}
runs=${2:-3}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
for _ in $(seq "$runs"); do
  "$build/bench/mirdal_benchmark" \
    --benchmark_filter='^(sorted/(union|intersect|exclude|missing)|floor/sorted)/(100000|1000000)$' \
    --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$json" 2>/dev/null
  python3 - "$json" <<'PY'
import json, sys
t = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        series, _, n = b["run_name"].rpartition("/")
        t[series, int(n)] = b["real_time"]
floor = t["floor/sorted", 1000000]
cells = [f"floor {floor / 1000:.1f} ms (growth {floor / t['floor/sorted', 100000]:.1f})"]
for op in ["intersect", "exclude", "missing", "union"]:
    s = "sorted/" + op
    cells.append(f"{op} {t[s, 1000000] / floor:.2f}x (growth {t[s, 1000000] / t[s, 100000]:.1f})")
print("  ".join(cells))
PY
done
