#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the library and the benchmark suite (Release, in build/bench), runs
# the whole suite three times over and writes build/bench/bench.json (medians
# and all repetitions) and, with gnuplot installed, build/bench/bench.png.
# Takes about a quarter of an hour; extra arguments go to the benchmark, e.g.
#   sh bench/run.sh --benchmark_filter='^sorted/'
# Needs libbenchmark-dev (and gnuplot-nox for the plot).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMIRDAL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/bench -j2 --target mirdal_benchmark mirdal_workload mirdal_tool mirdal_parts_benchmark
build/bench/bench/mirdal_benchmark --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out=build/bench/bench.json --benchmark_out_format=json "$@"
if command -v gnuplot >/dev/null; then
  sh bench/plot.sh build/bench/bench.json build/bench/bench.png
fi
