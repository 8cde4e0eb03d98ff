#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The tool under a limit of its address space (RLIMIT_AS, as `ulimit -v` or
`prlimit --as` set it): every call must succeed and print what it prints
without the limit.

usage: address_space_test.py MIRDAL_TOOL

Operand texts of 1 KB to 10 MB, of short items (values of up to eight digits,
single, paired or in short ranges) and of long items (ranges of ten-digit
values), ascending and shuffled, each through the four operations. A call may
use, beyond the process's own start (measured here: the least limit under
which the tool answers "1|2"):
  - texts below 1 MB: 20000 KiB of address space in all (`ulimit -v 20000`);
  - texts of 1 MB or more: the tool's own buffers (the text, room for twice
    the text as output, the text again for a message) and, for the library,
    1.25 times the text for ascending operands, 1.5 times for shuffled ones,
    and 1 MB for the allocator's rounding and the tool's small blocks.
A reservation made in advance counts against the limit like memory in use,
which is the point: a host with a crowded address space is refused it. So
the ascending allowance is above the 0.75 times the text that such a call is
meant to keep resident at its peak (the benchmark reports that): a list's
room is forecast from the text read so far, which runs ahead of the values'
digits where they grow, and while a list moves to a larger block both blocks
are reserved.
"""
import os
import random
import resource
import subprocess
import sys
import tempfile

KB, MB = 1000, 1000 * 1000
# Dense where texts are small: a reader that forecasts its room from the first
# few items goes most wrong there.
SIZES = [1 * KB, 2 * KB, 4 * KB, 8 * KB, 12 * KB, 16 * KB, 32 * KB, 64 * KB, 256 * KB, 1 * MB, 4 * MB, 10 * MB]
LIMIT_UNIT = 1024  # the unit of `ulimit -v`
SMALL_LIMIT = 20000 * LIMIT_UNIT
OPERATIONS = ["union", "intersect", "exclude", "missing"]


def short_items(rng):
    """Ascending items from near 0: 40% single values, 20% pairs, 40% ranges
    of 3 to 20 values, 2 to 9 apart."""
    value = rng.randint(0, 9)
    while True:
        p = rng.randrange(100)
        width = 1 if p < 40 else 2 if p < 60 else rng.randint(3, 20)
        if width == 1:
            yield str(value)
        elif width == 2:
            yield f"{value},{value + 1}"
        else:
            yield f"{value}-{value + width - 1}"
        value += width - 1 + rng.randint(2, 9)


def long_items(rng):
    """Ascending ranges of ten-digit values, 10 to 1000 values long."""
    value = 1000000000 + rng.randint(0, 999)
    while True:
        last = value + rng.randint(9, 999)
        yield f"{value}-{last}"
        value = last + rng.randint(2, 999)


def operand(items, size, rng, shuffled):
    """A list of about `size` bytes from the items, in their order or shuffled."""
    out, length = [], 0
    for item in items:
        if length >= size:
            break
        out.append(item)
        length += len(item) + 1
    if shuffled:
        rng.shuffle(out)
    return ",".join(out)


def run(tool, op, path, limit=None):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    with open(path, "rb") as text:
        return subprocess.run([tool, op], stdin=text, capture_output=True,
                              preexec_fn=set_limit if limit else None)


def baseline(tool):
    """The least limit, to 64 KiB, under which the tool answers a tiny text."""
    def answers(limit):
        def set_limit():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        r = subprocess.run([tool, "union", "1|2"], capture_output=True, preexec_fn=set_limit)
        return r.returncode == 0 and r.stdout == b"1,2\n"

    step = 64 * LIMIT_UNIT
    lo, hi = step, 4096 * step
    if not answers(hi):
        sys.exit(f"the tool does not answer '1|2' even under {hi // LIMIT_UNIT} KiB")
    while hi - lo > step:
        mid = (lo + hi) // 2 // step * step
        if answers(mid):
            hi = mid
        else:
            lo = mid
    return hi


def least_limit(tool, op, path, expected, lo, hi):
    """The least limit, to 64 KiB, between lo (failing) and hi under which
    the call succeeds; None if not even hi suffices."""
    def succeeds(limit):
        r = run(tool, op, path, limit)
        return r.returncode == 0 and r.stdout == expected

    if not succeeds(hi):
        return None
    step = 64 * LIMIT_UNIT
    while hi - lo > step:
        mid = (lo + hi) // 2
        if succeeds(mid):
            hi = mid
        else:
            lo = mid
    return hi


def tool_buffers(size):
    """What the tool itself takes for a text read from a file: the text, room
    for twice the text as output, the text again for a message."""
    return size + (2 * size + 64) + (size + 64)


def limit_for(size, shuffled, start):
    if size < 1 * MB:
        return SMALL_LIMIT
    library = (1.5 if shuffled else 1.25) * size
    return int(start + tool_buffers(size) + library + 1 * MB)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    tool = sys.argv[1]
    start = baseline(tool)
    print(f"the tool starts in {start // LIMIT_UNIT} KiB of address space")
    if start + 4 * MB > SMALL_LIMIT:
        sys.exit(f"the start alone leaves less than 4 MB of {SMALL_LIMIT // LIMIT_UNIT} KiB for texts below 1 MB")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for shape, items in [("short", short_items), ("long", long_items)]:
            for shuffled in [False, True]:
                order = "shuffled" if shuffled else "ascending"
                for size in SIZES:
                    rng = random.Random(f"{shape} {size}")
                    text = (operand(items(rng), size // 2, rng, shuffled) + "|" +
                            operand(items(rng), size // 2, rng, shuffled))
                    path = os.path.join(work, "text")
                    with open(path, "w") as f:
                        f.write(text)
                    limit = limit_for(len(text), shuffled, start)
                    for op in OPERATIONS:
                        expected = run(tool, op, path)
                        if expected.returncode != 0:
                            sys.exit(f"{shape} {order} {len(text)} bytes, {op}: fails without a limit: "
                                     f"{expected.stderr.decode(errors='replace')}")
                        got = run(tool, op, path, limit)
                        ok = got.returncode == 0 and got.stdout == expected.stdout
                        failures += not ok
                        what = "ok"
                        if not ok:
                            # How far off the call is: the least limit that
                            # does suffice, and what it leaves for the library.
                            need = least_limit(tool, op, path, expected.stdout, limit, 8 * limit)
                            beyond = (f"needs {need // LIMIT_UNIT} KiB, the library "
                                      f"{(need - start - tool_buffers(len(text))) / len(text):.2f}× the text"
                                      if need else "fails even under 8 times the limit")
                            what = "FAILED: " + (got.stderr.decode(errors="replace").strip()
                                                 or "a different result") + f" ({beyond})"
                        print(f"{shape:5} {order:9} {len(text):9} bytes  {op:9} under {limit // LIMIT_UNIT:7} KiB: {what}")
    if failures:
        sys.exit(f"{failures} calls failed under their limit")


if __name__ == "__main__":
    main()
