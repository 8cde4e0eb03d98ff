#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the figures of docs/performance.md from one run of the benchmark
suite, and of the peers beside it: every ratio compares two series of the same
run.

usage: python3 bench/summary.py BENCH_JSON                  all the tables
       python3 bench/summary.py --targets BENCH_JSON [--peers PEERS_JSONL]
                                                            the targets alone
       python3 bench/summary.py --peers PEERS_JSONL         the peers alone

BENCH_JSON is Google Benchmark's JSON output (bench/run.sh, bench/targets.sh);
PEERS_JSONL is what bench/peers/bench_peers.sh writes. Times are medians of
the repetitions (real time) where the run has them, and the median job of the
peers; page faults and peak memory are the medians of the same repetitions.
Where a call's series has paired_floors (the suite's own ratio of the call to
the floor, timed in alternating batches), the targets are judged by it.
Every time of the library and of the floor has its minor faults per MB of
text beside it, and the tables are headed by the machine's transparent huge
pages: their mode, and whether a large block asked for them got them (a
banner when it did not).
With --targets the exit status is 0 even when a target is missed: it is a
measure, the table says which were met.
"""
import argparse
import json
import statistics
from collections import defaultdict

SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
OPS = ["intersect", "exclude", "missing", "union"]


def load(path):
    """({series: {N: entry}}, the run's context)"""
    runs = defaultdict(dict)
    medians = defaultdict(dict)
    spreads = defaultdict(dict)
    document = json.load(open(path))
    for b in document["benchmarks"]:
        if b.get("error_occurred"):
            continue
        series, _, n = b.get("run_name", b["name"]).rpartition("/")
        entry = dict(b)
        entry["s"] = b["real_time"] * SCALE[b.get("time_unit", "ns")]
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[series][int(n)] = entry
            elif b.get("aggregate_name") == "cv":
                spreads[series][int(n)] = b["real_time"]
        else:
            runs[series].setdefault(int(n), entry)
    for series, by_n in spreads.items():
        for n, cv in by_n.items():
            if n in medians[series]:
                medians[series][n]["cv"] = cv
    return {k: medians.get(k) or runs[k] for k in set(runs) | set(medians)}, document.get("context", {})


def selected(mode_line):
    """The bracketed choice of a line of /sys/kernel/mm/transparent_hugepage."""
    start, end = mode_line.find("["), mode_line.find("]")
    return mode_line[start + 1:end] if 0 <= start < end else None


def huge_pages(context):
    """Lines on this machine's transparent huge pages, and whether they were
    granted: a run on a machine that does not grant them shows far more
    faults, and each fault costs microseconds under some virtual machines."""
    enabled, defrag = selected(context.get("thp_enabled", "")), selected(context.get("thp_defrag", ""))
    lines = [f"Transparent huge pages: mode {enabled or 'unknown'}, defrag {defrag or 'unknown'}"]
    probe = context.get("huge_page_probe_bytes")
    granted = None
    if probe is not None:
        size, faults = int(probe), int(context["huge_page_probe_faults"])
        huge = int(context["huge_page_probe_huge_bytes"])
        if huge >= 0:
            granted = huge > 0
            got = f"{huge / 2**20:.0f} MiB of it in huge pages"
        else:
            # No AnonHugePages to read: the faults tell (one per 4 KiB page
            # without huge pages).
            granted = faults < size // 4096 // 2
            got = "its huge memory not readable"
        lines[0] += (f"; a {size / 2**20:.0f} MiB block asked for them, as the library asks for its largest"
                     f" blocks, faulted in {faults} times, {got}")
    if enabled is None or probe is None:
        lines.append("#" * 72)
        lines.append("HUGE PAGES UNKNOWN: this run could not tell whether the kernel grants transparent huge pages")
        lines.append("#" * 72)
    elif not granted:
        lines.append("#" * 72)
        lines.append(f"HUGE PAGES NOT GRANTED (mode {enabled}): every large block is faulted in 4 KiB at a time;"
                     " the faults beside the times show what that costs")
        lines.append("#" * 72)
    return lines


def t(data, series, n):
    return data[series][n]["s"]


def has(data, series, n):
    return n in data.get(series, {})


def fmt(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:.3g} µs"
    if seconds < 1:
        return f"{seconds * 1e3:.3g} ms"
    return f"{seconds:.3g} s"


def faults_cell(entry):
    """Minor faults per MB of text of the timed calls, and in brackets of a
    first call with the huge pages the kernel gave it."""
    faults = entry.get("faults_per_MB")
    if faults is None:
        return "not counted"
    first = entry.get("first_faults_per_MB")
    huge = entry.get("first_huge_pages")
    if first is None:
        return f"{faults:.0f}"
    return f"{faults:.0f} ({first:.0f}" + (f"; {huge:.0f} huge" if huge is not None else "") + ")"


def memory(entry):
    """Page faults per MB of text (see faults_cell) and the peak beyond the
    text, as cells."""
    peak = entry.get("peak_per_text")
    return (faults_cell(entry), f"{peak:.2f}× ({entry['peak_MB']:.3g} MB)" if peak is not None else "")


def load_peers(path):
    """{(items, operation): {program: (median seconds, bytes, jobs)}}"""
    jobs = defaultdict(list)
    size = {}
    for line in open(path):
        if line.strip():
            r = json.loads(line)
            jobs[r["items"], r["operation"], r["program"]] += r["seconds"]
            size[r["items"]] = r["bytes"]
    out = defaultdict(dict)
    for (n, op, program), seconds in jobs.items():
        out[n, op][program] = (statistics.median(seconds), size[n], len(seconds))
    return out


def peer_ratios(peers):
    """[(items, operation, bytes, mirdal s, faster peer, its s, ratio)]"""
    rows = []
    for (n, op), programs in sorted(peers.items()):
        if "mirdal" not in programs:
            continue
        others = {p: v for p, v in programs.items() if p != "mirdal"}
        if not others:
            continue
        fastest = min(others, key=lambda p: others[p][0])
        m = programs["mirdal"][0]
        rows.append((n, op, programs["mirdal"][1], m, fastest, others[fastest][0], others[fastest][0] / m))
    return rows


def print_peers(peers):
    print("| Job, in process (median) | items per list | text | mirdal | multi-integer-range | Set::IntSpan |"
          " faster peer / mirdal |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for (n, op), programs in sorted(peers.items()):
        cell = lambda p: f"{fmt(programs[p][0])} ({programs[p][2]} jobs)" if p in programs else ""
        m = programs.get("mirdal")
        others = [v[0] for p, v in programs.items() if p != "mirdal"]
        ratio = f"{min(others) / m[0]:.1f}" if m and others else ""
        print(f"| {op} | {n} | {next(iter(programs.values()))[1] / 1000:.1f} KB | {cell('mirdal')}"
              f" | {cell('multi-integer-range')} | {cell('Set::IntSpan')} | {ratio} |")


def print_targets(data, peers):
    """The targets of the core's redesign, each a ratio within this run."""
    rows = []

    def row(target, measured, met, cells):
        rows.append((target, measured, "met" if met else "MISSED", *cells))

    def with_floor(series, floor, n):
        faults, peak = memory(data[series][n])
        return (faults, faults_cell(data[floor][n]), peak)

    for shape, floor_series, limit in [("short", "floor/short", 2.5), ("short_shuffled", "floor/short_shuffled", 6.0)]:
        if not has(data, floor_series, 1000000):
            continue
        floor = t(data, floor_series, 1000000)
        for op in OPS:
            s = f"{shape}/{op}"
            if not has(data, s, 1000000):
                continue
            call = t(data, s, 1000000)
            mbs = data[s][1000000]["operand_bytes"] / call / 1e6
            # The paired ratio, where the run has it, is the one judged: both
            # of its halves ran at the same speed of the machine.
            paired = data[s][1000000].get("paired_floors")
            ratio = paired if paired is not None else call / floor
            measured = (f"{fmt(call)} = {call / floor:.2f}× floor ({fmt(floor)})"
                        + (f", paired {paired:.2f}×" if paired is not None else "") + f", {mbs:.0f} MB/s")
            if shape == "short":
                row(f"{s} at 10^6 ≤ {limit}× floor and ≥ 400 MB/s", measured,
                    ratio <= limit and mbs >= 400, with_floor(s, floor_series, 1000000))
            else:
                row(f"{s} at 10^6 ≤ {limit}× floor", measured, ratio <= limit, with_floor(s, floor_series, 1000000))
    for shape in ["short", "short_shuffled"]:
        for op in OPS:
            s = f"{shape}/{op}"
            if has(data, s, 1000000) and has(data, s, 100000):
                growth = t(data, s, 1000000) / t(data, s, 100000)
                f = f"floor/{shape}"
                floors = has(data, f, 1000000) and has(data, f, 100000)
                floor_growth = f"; floor {t(data, f, 1000000) / t(data, f, 100000):.1f}" if floors else ""
                at = lambda series, n: f"10^{len(str(n)) - 1}: {faults_cell(data[series][n])}"
                row(f"{s}: time(10^6) / time(10^5) ≤ 11", f"{growth:.1f}{floor_growth}", growth <= 11,
                    (f"{at(s, 100000)}, {at(s, 1000000)}",
                     f"{at(f, 100000)}, {at(f, 1000000)}" if floors else "", ""))
    for n, op, size, m, fastest, p, ratio in peer_ratios(peers):
        row(f"{op}, {n} items per list ({size / 1000:.1f} KB): ≥ 20× faster than the faster peer",
            f"mirdal {fmt(m)}, {fastest} {fmt(p)}: {ratio:.1f}×", ratio >= 20,
            ("not counted (whole jobs of other programs)", "", ""))
    print("| Target | Measured (medians) | | faults / MB (first call; its huge pages) | floor's faults / MB"
          " | peak beyond the text |")
    print("|---|---|---|---:|---:|---:|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print_floor_spread(data)
    small = [(s, n) for s in ["small/exclude", "small_shuffled/exclude"] for n in sorted(data.get(s, {}))]
    if small:
        print_small(data, small)


def print_floor_spread(data):
    """How much the floors moved between repetitions: the same loop over the
    same bytes, so what moves it is the machine, and every ratio moves too."""
    spreads = [(f"{shape}/{n}", data[shape][n]["cv"]) for shape in ["floor/short", "floor/short_shuffled"]
               for n in sorted(data.get(shape, {})) if "cv" in data[shape][n]]
    if not spreads:
        return
    print()
    print("The floors' spread over the repetitions (coefficient of variation): " +
          ", ".join(f"{name} {cv:.0%}" for name, cv in spreads))
    worst = max(cv for _, cv in spreads)
    if worst > 0.10:
        print()
        print("#" * 72)
        print(f"THE FLOOR MOVED BY {worst:.0%} BETWEEN REPETITIONS: the machine ran the same loop over the same")
        print("bytes at different speeds during this run, so every ratio of two medians above is less certain")
        print("than it looks. The paired ratios, where shown, time call and floor at the same moment and are")
        print("the ones judged; take the figures again on a quieter machine for the rest.")
        print("#" * 72)


def print_small(data, cells):
    if not cells:
        return
    print()
    print("| Small texts | text | call | floor | × floor | paired | faults / MB (first call; its huge pages)"
          " | floor's faults / MB | peak beyond the text |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for s, n in cells:
        e = data[s][n]
        floor = "floor/" + s.split("/")[0]
        f, ratio, floor_faults = "", "", ""
        if has(data, floor, n):
            f, ratio = fmt(t(data, floor, n)), f"{e['s'] / t(data, floor, n):.1f}"
            floor_faults = faults_cell(data[floor][n])
        paired = f"{e['paired_floors']:.1f}" if "paired_floors" in e else ""
        faults, peak = memory(e)
        print(f"| {s} | {e['operand_bytes'] / 1024:.1f} KiB | {fmt(e['s'])} | {f} | {ratio} | {paired} | {faults}"
              f" | {floor_faults} | {peak} |")


def print_all(data):
    print("| Series | N = 10^5 | N = 10^6 | ×floor at 10^6 | 10^6 / 10^5 | MB/s at 10^6"
          " | faults / MB at 10^6 (first call; its huge pages) | peak beyond the text |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for kind in ["sorted", "shuffled", "fragmenting", "short", "short_shuffled"]:
        floor = f"floor/{kind}"
        for s in [f"{kind}/{op}" for op in OPS] + [floor]:
            if not (has(data, s, 100000) and has(data, s, 1000000)):
                continue
            a, b = t(data, s, 100000), t(data, s, 1000000)
            mbs = data[s][1000000]["operand_bytes"] / b / 1e6
            ratio = f"{b / t(data, floor, 1000000):.2f}" if has(data, floor, 1000000) else ""
            faults, peak = memory(data[s][1000000])
            print(f"| {s} | {fmt(a)} | {fmt(b)} | {ratio} | {b / a:.1f} | {mbs:.0f} | {faults} | {peak} |")
    print_small(data, [(f"{kind}/{op}", n) for kind in ["small", "small_shuffled"] for op in OPS
                       for n in sorted(data.get(f"{kind}/{op}", {}))])
    wide = [f"{side}/{op}" for side in ["wide_first", "wide_second"] for op in OPS
            if has(data, f"{side}/{op}", 1) and has(data, f"{side}/{op}", 10)]
    if wide:
        print()
        print("| 0-2147483647 against a list of N items | N = 1 | N = 10 | worst of the 8 at N ≤ 10"
              " | faults / MB at N = 10 (first call; its huge pages) |")
        print("|---|---:|---:|---:|---:|")
        for s in wide:
            print(f"| {s} | {fmt(t(data, s, 1))} | {fmt(t(data, s, 10))} | | {faults_cell(data[s][10])} |")
        print(f"| all | | | {fmt(max(max(t(data, s, 1), t(data, s, 10)) for s in wide))} | |")
    if "model/intersect" in data:
        print()
        print("| Per-value model against the library (sorted, intersect) | model | library | model / library"
              " | faults / MB: model | library (first call; its huge pages) |")
        print("|---|---:|---:|---:|---:|---:|")
        for n in sorted(data["model/intersect"]):
            if has(data, "sorted/intersect", n):
                m, l = t(data, "model/intersect", n), t(data, "sorted/intersect", n)
                values = data["model/intersect"][n]["values"]
                print(f"| N = {n} ({values:.0f} values in both operands) | {fmt(m)} | {fmt(l)} | {m / l:.0f}"
                      f" | {faults_cell(data['model/intersect'][n])} | {faults_cell(data['sorted/intersect'][n])} |")
    if all(has(data, f"sorted/{op}{suffix}", 1000000) for op in OPS for suffix in ["", "_buffer_64", "_length_only"]):
        print()
        print("| Caller's buffer (sorted, N = 10^6); faults / MB (first call; its huge pages) | whole result"
              " | 64 bytes | output_size 0 |")
        print("|---|---:|---:|---:|")
        for op in OPS:
            cell = lambda s: f"{fmt(t(data, s, 1000000))}; {faults_cell(data[s][1000000])}"
            print(f"| {op} | {cell(f'sorted/{op}')} | {cell(f'sorted/{op}_buffer_64')}"
                  f" | {cell(f'sorted/{op}_length_only')} |")
    if has(data, "peers/intersect", 100000) and has(data, "floor/peers", 100000):
        p, f = t(data, "peers/intersect", 100000), t(data, "floor/peers", 100000)
        print()
        print(f"Former peer job (7-digit values, N = 10^5): library call {fmt(p)}"
              f" (faults / MB {faults_cell(data['peers/intersect'][100000])}), floor {fmt(f)}"
              f" (faults / MB {faults_cell(data['floor/peers'][100000])}), ratio {p / f:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench_json", nargs="?")
    parser.add_argument("--targets", action="store_true", help="print the table of targets alone")
    parser.add_argument("--peers", help="the jobs of bench/peers/bench_peers.sh")
    args = parser.parse_args()
    if not args.bench_json and not args.peers:
        parser.error("give BENCH_JSON, --peers PEERS_JSONL or both")
    peers = load_peers(args.peers) if args.peers else {}
    if not args.bench_json:
        print_peers(peers)
        return
    data, context = load(args.bench_json)
    for line in huge_pages(context):
        print(line)
    print()
    if args.targets:
        print_targets(data, peers)
    else:
        print_all(data)
    if peers:
        print()
        print_peers(peers)


if __name__ == "__main__":
    main()
