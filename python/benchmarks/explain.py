# SPDX-License-Identifier: MIT
"""explain() of a column of numbers (one a line, ~100 MB) by the Python
package against the tool's explain @FILE: each as a whole process, its time,
peak resident memory and page faults, median and floor over the runs.

    python/benchmarks/explain.py TOOL [--mb 100] [--runs 5] [--whole] [--before PYTHON]

TOOL is the command-line tool (build/rel/mirdal). The Python process reads
the file into a str and takes every row of mirdal.explain(text), one by one;
the tool writes its table to /dev/null. --whole adds one run of the report
gathered at once (report.items, the form of 1.3), which holds every row;
--before PYTHON one run of that form by another interpreter (a virtual
environment holding an earlier package). A benchmark, not a test: it prints figures and judges nothing.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

STREAMED = """
import sys, mirdal
with open(sys.argv[1], encoding="ascii") as f:
    text = f.read()
rows = 0
for row in mirdal.explain(text):
    rows += 1
print(rows)
"""

WHOLE = """
import sys, mirdal
with open(sys.argv[1], encoding="ascii") as f:
    text = f.read()
print(len(mirdal.explain(text).items))
"""


def write_column(path, megabytes):
    """The numbers from 1 on, one a line, until the file holds megabytes;
    written a block at a time, so that this process stays small (a child
    starts at its parent's peak resident memory, which ru_maxrss keeps)."""
    count, size = 0, 0
    with open(path, "w", encoding="ascii") as f:
        while size < megabytes * 10**6:
            block = []
            for _ in range(100000):
                if size >= megabytes * 10**6:
                    break
                count += 1
                block.append(str(count))
                size += len(block[-1]) + 1
            f.write("\n".join(block) + "\n")
    return count, size


def run(command):
    """(seconds, peak resident KB, page faults) of one process."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("%s exited %d" % (command, child.returncode))
    return seconds, usage.ru_maxrss, usage.ru_minflt + usage.ru_majflt


def show(name, runs):
    times, peaks, faults = zip(*runs)
    print("%-28s median %6.3f s  min %6.3f s  peak median %7.1f MB  faults median %8d" % (
        name, statistics.median(times), min(times), statistics.median(peaks) / 1024, statistics.median(faults)))
    return statistics.median(times), min(times), statistics.median(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tool")
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--whole", action="store_true")
    parser.add_argument("--before", metavar="PYTHON")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "column.txt")
        lines, size = write_column(path, args.mb)
        print("column: %d lines, %d bytes; %d runs each, taken in turn" % (lines, size, args.runs))
        python, tool = [], []
        for _ in range(args.runs):
            python.append(run([sys.executable, "-c", STREAMED, path]))
            tool.append(run([args.tool, "explain", "@" + path]))
        p = show("python: rows of explain()", python)
        t = show("tool explain @FILE", tool)
        print("%-28s median %.2fx  min %.2fx  peak %.2fx" % ("  python / tool", p[0] / t[0], p[1] / t[1],
                                                              p[2] / t[2]))
        if args.whole:
            show("python: explain().items", [run([sys.executable, "-c", WHOLE, path])])
        if args.before:
            show("before: explain().items", [run([args.before, "-c", WHOLE, path])])


if __name__ == "__main__":
    sys.exit(main())
