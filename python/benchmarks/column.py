# SPDX-License-Identifier: MIT
"""A column of numbers (one a line, ~100 MB) read by the Python package and
by the tool: the time of each call, median and floor, and its page faults.

    python/benchmarks/column.py TOOL [--mb 100] [--runs 7] [--shape ascending|shuffled]

TOOL is the command-line tool (build/h/mirdal). The Python side times the
call alone on a str already made, as a program holding the column would make
it; the tool's time is the whole process reading @FILE, as a shell user runs
it. A benchmark, not a test: it prints figures and judges nothing.
"""
import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import mirdal


def column(megabytes, shape):
    count, size = 0, 0
    while size < megabytes * 10**6:
        count += 1
        size += len(str(count)) + 1
    values = list(range(1, count + 1))
    if shape == "shuffled":
        random.Random(1).shuffle(values)
    return "\n".join(map(str, values)) + "\n"


def faults(who):
    usage = resource.getrusage(who)
    return usage.ru_minflt + usage.ru_majflt


def time_python(call, runs):
    times, faulted = [], []
    for _ in range(runs):
        before = faults(resource.RUSAGE_SELF)
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
        faulted.append(faults(resource.RUSAGE_SELF) - before)
    return times, faulted


def time_tool(command, runs):
    times, faulted = [], []
    for _ in range(runs):
        before = faults(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
        faulted.append(faults(resource.RUSAGE_CHILDREN) - before)
    return times, faulted


def show(name, measured):
    times, faulted = measured
    print("%-32s median %6.3f s  min %6.3f s  faults median %8d" % (
        name, statistics.median(times), min(times), statistics.median(faulted)))
    return statistics.median(times), min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tool")
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--shape", choices=("ascending", "shuffled"), default="ascending")
    args = parser.parse_args()
    text = column(args.mb, args.shape)
    print("%s column: %d lines, %d bytes; %d runs each" % (args.shape, text.count("\n"), len(text), args.runs))
    warnings.simplefilter("error", mirdal.ReadingWarning)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "column.txt")
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
        for name, call, tail in (("count", lambda: mirdal.count(text), []),
                                 ("normalize", lambda: mirdal.normalize(text), []),
                                 ("union", lambda: mirdal.union(text, ""), [""])):
            python = show("python mirdal.%s(text%s)" % (name, ', ""' * len(tail)), time_python(call, args.runs))
            tool = show("tool %s @FILE%s" % (name, " ''" * len(tail)),
                        time_tool([args.tool, name, "@" + path] + tail, args.runs))
            print("%-32s median %.2fx  min %.2fx" % ("  python / tool", python[0] / tool[0], python[1] / tool[1]))


if __name__ == "__main__":
    sys.exit(main())
