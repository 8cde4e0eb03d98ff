#!/usr/bin/env python3
"""Prints the figures of the README's Performance section from one run of the
benchmark suite: the targets of the suite as ratios measured within that run.

usage: python3 bench/summary.py build/bench/bench.json

Times are medians of the repetitions (real time); every ratio compares two
series of the same run.
"""
import json
import sys
from collections import defaultdict

SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    runs = defaultdict(dict)
    medians = defaultdict(dict)
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            continue
        series, _, n = b.get("run_name", b["name"]).rpartition("/")
        seconds = b["real_time"] * SCALE[b.get("time_unit", "ns")]
        entry = {"s": seconds, "bytes": b.get("operand_bytes"), "values": b.get("values")}
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[series][int(n)] = entry
        else:
            runs[series].setdefault(int(n), entry)
    return {k: medians.get(k) or runs[k] for k in set(runs) | set(medians)}


def t(data, series, n):
    return data[series][n]["s"]


def fmt(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:.3g} µs"
    if seconds < 1:
        return f"{seconds * 1e3:.3g} ms"
    return f"{seconds:.3g} s"


def main():
    data = load(sys.argv[1])
    ops = ["intersect", "exclude", "missing", "union"]
    print("| Series | N = 10^5 | N = 10^6 | ×floor at 10^6 | 10^6 / 10^5 | MB/s at 10^6 |")
    print("|---|---:|---:|---:|---:|---:|")
    for kind, floor in [("sorted", "floor/sorted"), ("shuffled", "floor/shuffled"), ("fragmenting", "floor/fragmenting")]:
        for op in ops:
            s = f"{kind}/{op}"
            a, b = t(data, s, 100000), t(data, s, 1000000)
            mbs = data[s][1000000]["bytes"] / b / 1e6
            print(f"| {s} | {fmt(a)} | {fmt(b)} | {b / t(data, floor, 1000000):.2f} | {b / a:.1f} | {mbs:.0f} |")
    for s in ["floor/sorted", "floor/shuffled", "floor/fragmenting"]:
        a, b = t(data, s, 100000), t(data, s, 1000000)
        print(f"| {s} | {fmt(a)} | {fmt(b)} | 1 | {b / a:.1f} | {data[s][1000000]['bytes'] / b / 1e6:.0f} |")
    print()
    print("| 0-2147483647 against a list of N items | N = 1 | N = 10 | worst of the 8 at N ≤ 10 |")
    print("|---|---:|---:|---:|")
    worst = 0.0
    for side in ["wide_first", "wide_second"]:
        for op in ops:
            s = f"{side}/{op}"
            worst = max(worst, t(data, s, 1), t(data, s, 10))
            print(f"| {s} | {fmt(t(data, s, 1))} | {fmt(t(data, s, 10))} | |")
    print(f"| all | | | {fmt(worst)} |")
    print()
    print("| Per-value model against the library (sorted, intersect) | model | library | model / library |")
    print("|---|---:|---:|---:|")
    for n in sorted(data["model/intersect"]):
        m, l = t(data, "model/intersect", n), t(data, "sorted/intersect", n)
        values = data["model/intersect"][n]["values"]
        print(f"| N = {n} ({values:.0f} values in both operands) | {fmt(m)} | {fmt(l)} | {m / l:.0f} |")
    print()
    print("| Caller's buffer (sorted, N = 10^6) | whole result | 64 bytes | output_size 0 |")
    print("|---|---:|---:|---:|")
    for op in ops:
        print(f"| {op} | {fmt(t(data, f'sorted/{op}', 1000000))} | {fmt(t(data, f'sorted/{op}_buffer_64', 1000000))}"
              f" | {fmt(t(data, f'sorted/{op}_length_only', 1000000))} |")
    if "peers/intersect" in data:
        p, f = t(data, "peers/intersect", 100000), t(data, "floor/peers", 100000)
        print()
        print(f"Peer job (7-digit values, N = 10^5): library call {fmt(p)}, floor {fmt(f)}, ratio {p / f:.2f}")


if __name__ == "__main__":
    main()
