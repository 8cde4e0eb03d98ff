#!/bin/sh
# SPDX-License-Identifier: MIT
# Turns the benchmark suite's JSON output into a log-log plot of time against
# N: the library (sorted and shuffled intersect, through the exported
# function), the per-value model of the tests and the floor.
#
# usage: sh bench/plot.sh BENCH_JSON PNG
# Needs python3 and gnuplot (Debian: apt-get install gnuplot-nox).
set -eu
json=${1:?usage: plot.sh BENCH_JSON PNG}
png=${2:?usage: plot.sh BENCH_JSON PNG}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One file per series: N and the time of a call in seconds, the median of
# the repetitions when there are some.
python3 - "$json" "$data" <<'PY'
import json, sys
from collections import defaultdict
report = json.load(open(sys.argv[1]))
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
medians, singles = defaultdict(dict), defaultdict(dict)
for b in report["benchmarks"]:
    if b.get("error_occurred"):
        continue
    name = b.get("run_name", b["name"])
    series, _, n = name.rpartition("/")
    seconds = b["real_time"] * scale[b.get("time_unit", "ns")]
    if b.get("run_type") == "aggregate":
        if b.get("aggregate_name") == "median":
            medians[series][int(n)] = seconds
    else:
        singles[series].setdefault(int(n), seconds)
for series in ["sorted/intersect", "shuffled/intersect", "model/intersect", "floor/sorted"]:
    points = medians.get(series) or singles.get(series) or {}
    with open(f"{sys.argv[2]}/{series.replace('/', '_')}.dat", "w") as out:
        for n in sorted(points):
            out.write(f"{n} {points[n]:.9g}\n")
PY

gnuplot <<GP
set terminal pngcairo size 960,640 font "sans,11"
set output "$png"
set title "mirdal: time of one call against N (items per operand)"
set logscale xy
set format x "10^{%T}"
set format y "10^{%T}"
set xlabel "N"
set ylabel "seconds per call (median)"
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left
set xrange [0.5:2e7]
plot "$data/sorted_intersect.dat" using 1:2 with linespoints lw 2 pt 7 title "library: intersect, sorted lists", \
     "$data/shuffled_intersect.dat" using 1:2 with linespoints lw 2 pt 5 title "library: intersect, shuffled lists", \
     "$data/model_intersect.dat" using 1:2 with linespoints lw 2 pt 9 title "per-value model (tests): intersect, sorted", \
     "$data/floor_sorted.dat" using 1:2 with linespoints lw 2 pt 13 dt 2 title "floor: read the numbers of the sorted text"
GP
echo "wrote $png"
