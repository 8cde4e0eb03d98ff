#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Check that outputs (mirdal's and the peers') describe the same set: A ∩ B,
or with --op exclude the values of A that B lacks.

usage: check_peers.py [--op intersect|exclude] A_FILE B_FILE OUT_FILE [OUT_FILE ...]

Every file is read as a comma-separated list of items "x" or "x-y"
(pairs may be written "x,x+1" or "x-x+1").  Each list is turned into
maximal runs of consecutive values, so different spellings of the same
set compare equal.  The reference intersection is computed here from the
two input files, independently of mirdal and of the peers. Both input lists
must be ascending: then mirdal's result is ascending too, in the order the
peers write.
"""
import sys


def runs(path):
    text = open(path, encoding="ascii").read().strip()
    out = []
    if not text:
        return out
    for item in text.split(","):
        lo, _, hi = item.partition("-")
        lo = int(lo)
        hi = int(hi) if hi else lo
        assert lo <= hi, (path, item)
        if out and lo <= out[-1][1] + 1:
            assert lo > out[-1][0], (path, "not ascending", item)
            out[-1][1] = max(out[-1][1], hi)
        else:
            out.append([lo, hi])
    return [tuple(r) for r in out]


def intersect(a, b):
    i = j = 0
    res = []
    while i < len(a) and j < len(b):
        lo = max(a[i][0], b[j][0])
        hi = min(a[i][1], b[j][1])
        if lo <= hi:
            if res and lo == res[-1][1] + 1:
                res[-1] = (res[-1][0], hi)
            else:
                res.append((lo, hi))
        if a[i][1] < b[j][1]:
            i += 1
        else:
            j += 1
    return res


def exclude(a, b):
    """The runs of A less the values of B, both as maximal ascending runs."""
    res = []
    j = 0
    for lo, hi in a:
        while j < len(b) and b[j][1] < lo:
            j += 1
        k = j
        while lo <= hi:
            if k < len(b) and b[k][0] <= hi:
                if b[k][0] > lo:
                    res.append((lo, b[k][0] - 1))
                lo = max(lo, b[k][1] + 1)
                k += 1
            else:
                res.append((lo, hi))
                break
    return res


def main():
    args = sys.argv[1:]
    op = "intersect"
    if args[:1] == ["--op"] and len(args) > 1:
        op, args = args[1], args[2:]
    if len(args) < 3 or op not in ("intersect", "exclude"):
        sys.exit(__doc__)
    a, b = runs(args[0]), runs(args[1])
    ref = intersect(a, b) if op == "intersect" else exclude(a, b)
    name = "A∩B" if op == "intersect" else "A∖B"
    card = lambda rs: sum(h - l + 1 for l, h in rs)
    print(f"A: {len(a)} runs, {card(a)} values; B: {len(b)} runs, "
          f"{card(b)} values; {name}: {len(ref)} runs, {card(ref)} values")
    ok = True
    for path in args[2:]:
        got = runs(path)
        same = got == ref
        ok &= same
        print(f"{path}: {'same set as ' + name if same else 'DIFFERS from ' + name}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
