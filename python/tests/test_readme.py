# SPDX-License-Identifier: MIT
"""The README's Python examples, run: each line whose comment begins with a
result gives that result; a line followed by a comment that shows a warning
or an error gives that warning or raises that error."""
import os
import re
import warnings

import mirdal

README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "README.md")


def examples():
    """(line number, code, what its comment shows or None) of each line of
    the README's Python blocks: a comment's result ends at two spaces; a
    comment line under a line without one is what that line shows."""
    with open(README, encoding="utf-8") as f:
        lines = f.read().splitlines()
    block = False
    pending = None
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            block = line == "```python"
        # A block of statements (try: and what it holds) is shown, not run.
        if not block or line.startswith(("```", " ", "try:", "except")) or not line.strip():
            continue
        if line.startswith("#"):
            if pending is not None:
                yield pending[0], pending[1], line[1:].strip()
                pending = None
            continue
        if pending is not None:
            yield pending + (None,)
            pending = None
        code, _, comment = line.partition("  #")
        if comment.strip():
            yield number, code.strip(), comment.strip().split("  ")[0]
        else:
            pending = (number, code.strip())
    if pending is not None:
        yield pending + (None,)


def test_readme_examples():
    names = {"mirdal": mirdal}
    checked = 0
    for number, code, shown in examples():
        where = "README line %d: %s" % (number, code)
        warned = re.match(r"<stdin>:1: ReadingWarning: (.*)", shown or "")
        raised = re.match(r"mirdal\.(\w+Error): (.*)", shown or "")
        if warned:
            with warnings.catch_warnings(record=True) as caught:
                warnings.simplefilter("always")
                exec(code, names)
            assert [str(w.message) for w in caught] == [warned.group(1)], where
        elif raised:
            try:
                exec(code, names)
            except mirdal.Error as error:
                assert (type(error).__name__, str(error)) == raised.groups(), where
            else:
                raise AssertionError("%s: no %s" % (where, raised.group(1)))
        elif shown and re.match(r"['\[(0-9]|True|False|None|[A-Z][A-Za-z]*\(", shown) and not shown.endswith(","):
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", mirdal.ReadingWarning)
                value = eval(code, names)
            assert repr(value) == shown, where
        else:
            exec(code, names)
            continue
        checked += 1
    assert checked >= 15
