#!/usr/bin/env python3
"""Check that outputs (mirdal's and the peers') describe the same set, A ∩ B.

usage: check_peers.py A_FILE B_FILE OUT_FILE [OUT_FILE ...]

Every file is read as a comma-separated list of items "x" or "x-y"
(pairs may be written "x,x+1" or "x-x+1").  Each list is turned into
maximal runs of consecutive values, so different spellings of the same
set compare equal.  The reference intersection is computed here from the
two input files, independently of mirdal and of the peers.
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


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    a, b = runs(sys.argv[1]), runs(sys.argv[2])
    ref = intersect(a, b)
    card = lambda rs: sum(h - l + 1 for l, h in rs)
    print(f"A: {len(a)} runs, {card(a)} values; B: {len(b)} runs, "
          f"{card(b)} values; A∩B: {len(ref)} runs, {card(ref)} values")
    ok = True
    for path in sys.argv[3:]:
        got = runs(path)
        same = got == ref
        ok &= same
        print(f"{path}: {'same set as A∩B' if same else 'DIFFERS from A∩B'}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
