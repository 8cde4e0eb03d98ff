# SPDX-License-Identifier: MIT
"""The Python package against its documented results and against a small
model of the library."""
import os
import subprocess
import sys
import threading

import pytest
from hypothesis import assume, given, settings
from hypothesis import strategies as st

import mirdal
import model
from lock import assert_releases_lock

OPERATIONS = {
    "union": mirdal.union,
    "intersect": mirdal.intersect,
    "exclude": mirdal.exclude,
    "missing": mirdal.missing,
}


@pytest.mark.parametrize("function, args, result", [
    (mirdal.union, ("5-7|1-3",), "5-7,1-3"),
    (mirdal.exclude, ("1-10|4-6",), "1-3,7-10"),
    (mirdal.intersect, ("3,1,2|2,3",), "3,2"),
    (mirdal.missing, ("1-10|4-6,12",), "12"),
    (mirdal.union, ("1-10\n4-6",), "1-10"),
    (mirdal.union, ("1-5", "3-8"), "1-8"),
    (mirdal.exclude, ("1-10", "4-6"), "1-3,7-10"),
    (mirdal.missing, ("1-10", "4-6,12"), "12"),
    (mirdal.intersect, ("1,2", "3"), ""),
    (mirdal.union, ("", "1-3"), "1-3"),
    (mirdal.union, ("0", "2147483647"), "0,2147483647"),
    (mirdal.union, ("2147483646,2147483647|0-2",), "2147483646,2147483647,0-2"),
    (mirdal.union, ("5,1-10|",  "1"), "5,1-4,6-10"),
    # A "|" or a quote inside a list given apart stays in it.
    (mirdal.union, ("1|2", "3"), "12,3"),
    (mirdal.union, ("'1|\"2", '3"'), "12,3"),
    # A line break in a list given apart separates items as "," does.
    (mirdal.union, ("1", "\r2\n3"), "1-3"),
    # White space between two numbers separates them; other characters
    # still join digits.
    (mirdal.union, ("1 2é3", "007"), "1,23,7"),
    (mirdal.union, ("1 2 3", "7\t8"), "1-3,7,8"),
    (mirdal.union, ("1", "2", "3", "5"), "1-3,5"),
    (mirdal.intersect, ("1-10", "3-12", [4, 5, 11]), "4,5"),
    (mirdal.union, ("\ufeff1,2", "3"), "1-3"),
])
def test_results(function, args, result):
    assert function(*args) == result


@pytest.mark.parametrize("function, args, error, message", [
    (mirdal.exclude, ("1-3",), mirdal.StringListError, "List index out of bounds (1)"),
    (mirdal.missing, ("",), mirdal.StringListError, "List index out of bounds (0)"),
    (mirdal.union, ("|\n|",), mirdal.StringListError, "List index out of bounds (0)"),
    (mirdal.union, ("1|2147483648",), mirdal.ConvertError, "'2147483648' is not a valid integer value"),
    (mirdal.missing, ("-1|2147483648",), mirdal.ConvertError, "'2147483648' is not a valid integer value"),
    (mirdal.missing, ("-1", "2147483648"), mirdal.ConvertError, "'2147483648' is not a valid integer value"),
    (mirdal.union, ("-5", "1"), mirdal.ConvertError, "'' is not a valid integer value"),
    (mirdal.exclude, ("1", "5-"), mirdal.ConvertError, "'' is not a valid integer value"),
])
def test_failures(function, args, error, message):
    with pytest.raises(error) as caught:
        function(*args)
    assert str(caught.value) == message
    assert isinstance(caught.value, ValueError)


def test_error_classes():
    assert issubclass(mirdal.ConvertError, ValueError)
    assert issubclass(mirdal.StringListError, ValueError)
    assert not issubclass(mirdal.ConvertError, mirdal.StringListError)


@pytest.mark.parametrize("args, error", [
    ((1,), TypeError),
    (("1", 2), TypeError),
    (("1", "2\0"), ValueError),
])
def test_wrong_arguments(args, error):
    with pytest.raises(error):
        mirdal.union(*args)


def test_version():
    parts = mirdal.__version__.split(".")
    assert len(parts) == 3 and all(p.isdigit() for p in parts)


def test_typed():
    import importlib.resources
    assert importlib.resources.files("mirdal").joinpath("py.typed").is_file()


def test_one_text_is_read_up_to_a_nul_as_the_library_reads_it():
    with pytest.warns(mirdal.ReadingWarning, match="a NUL byte ends the text; the 3 bytes from it on are ignored"):
        assert mirdal.union("1|2\0|3") == "1,2"


# A child process whose address space is capped a little above what it holds
# once its 2,000,000-item operand is made (headroom_mb above it) runs call
# and prints what came of it. The operand is an ASCII str, which the module
# reads where it lies.
_CAPPED_CHILD = r"""
import resource, sys, mirdal
text = ",".join(str(2 * i) for i in range(2000000))
usage = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (usage + int(sys.argv[1]) * 2**20, resource.RLIM_INFINITY))
try:
    %s
except MemoryError as e:
    print("MemoryError:", e)
"""


def _run_capped(call, headroom_mb):
    return subprocess.run([sys.executable, "-c", _CAPPED_CHILD % call, str(headroom_mb)],
                          capture_output=True, text=True, timeout=120)


@pytest.mark.parametrize("call, headroom_mb", [
    ("mirdal.union(text, text)", 8),
    ("mirdal.normalize(text, sort=True)", 8),
    ("for row in mirdal.explain(text): pass", 8),
    # Sorting keeps the list whole: 40 MB above the text is still too little.
    ("mirdal.normalize(text, sort=True)", 40),
])
def test_out_of_memory(call, headroom_mb):
    # The call's own buffers do not fit: the library's failure, as MemoryError.
    done = _run_capped(call, headroom_mb)
    assert done.stdout == "MemoryError: Out of memory\n", done.stderr


def test_a_list_of_the_librarys_own_text_is_not_copied():
    # 40 MB above a 15 MB text holds the result and Python's str of it, not
    # a copy of each operand as well (1.3 failed here with "Out of memory").
    done = _run_capped("print(mirdal.union(text, text) == text)", 40)
    assert done.stdout == "True\n", done.stderr


def test_explain_streams_in_an_address_space_too_small_for_its_rows():
    # 80 MB above what the process holds with its 2,000,000-item text: its
    # rows taken one by one fit; kept, they do not.
    child = r"""
import resource, sys, mirdal
text = ",".join(str(2 * i) for i in range(2000000))
usage = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (usage + 80 * 2**20, resource.RLIM_INFINITY))
print(sum(1 for row in mirdal.explain(text)))
try:
    print(len(list(mirdal.explain(text))))
except MemoryError:
    print("MemoryError")
"""
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, timeout=120)
    assert done.stdout == "2000000\nMemoryError\n", done.stderr


@pytest.mark.parametrize("headroom_mb", [40, 100, 130, 140])
def test_out_of_memory_while_explain_makes_rows(headroom_mb):
    # With more room, memory runs out as the rows are made and kept, in the
    # interpreter or in the module: a MemoryError either way, never the end
    # of the process (glibc's for thread-local storage it cannot allocate).
    child = r"""
import resource, sys, mirdal
text = ",".join(str(2 * i) for i in range(2000000))
usage = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (usage + int(sys.argv[1]) * 2**20, resource.RLIM_INFINITY))
try:
    list(mirdal.explain(text))
except MemoryError as e:
    print("MemoryError", e)
"""
    for _ in range(3):
        done = subprocess.run([sys.executable, "-c", child, str(headroom_mb)], capture_output=True, text=True,
                              timeout=120)
        assert (done.returncode, done.stdout.split(" ")[0]) == (0, "MemoryError"), done.stderr


def test_lock_released_during_a_call():
    text = ",".join(str(3 * i) for i in range(300000))
    assert_releases_lock(lambda: mirdal.intersect(text, text))


def test_threads_agree():
    texts = ["%d-%d|%d,%d-%d" % (i, i + 50, i + 7, i + 30, i + 90) for i in range(200)]
    expected = [model.run("exclude", t) for t in texts]
    results = [None] * len(texts)

    def work(k):
        for i in range(k, len(texts), 4):
            results[i] = mirdal.exclude(texts[i])

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == expected


# Texts made of the pieces that matter to the reader and to the division:
# small numbers (with leading zeros), numbers too large, separators, dashes,
# divisions, quotes and ignored characters.
TOKENS = ["0", "1", "2", "3", "5", "7", "12", "40", "007", "2147483648", "99999999999",
          ",", ",", "/", "-", "-", "|", "|", "\n", "\r", "'", '"', " ", "a", "é"]
texts = st.lists(st.sampled_from(TOKENS), max_size=14).map("".join)


def outcome(call):
    try:
        return ("ok", call())
    except model.Failure as f:
        return (f.kind, f.message)
    except mirdal.ConvertError as e:
        return ("convert", str(e))
    except mirdal.StringListError as e:
        return ("list index", str(e))


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@settings(max_examples=400, deadline=None)
@given(st.sampled_from(sorted(OPERATIONS)), texts)
def test_one_text_as_the_model(operation, text):
    # One text is the one text for exclude and missing, and for union and
    # intersect where it holds a "|"; else it is one list.
    want = None
    one_text = "|" in text or operation in ("exclude", "missing")
    try:
        want = outcome(lambda: model.run(operation, text) if one_text else model.combine("union", text, ""))
    except model.TooWide:
        assume(False)
    assert outcome(lambda: OPERATIONS[operation](text)) == want


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@settings(max_examples=400, deadline=None)
@given(st.sampled_from(sorted(OPERATIONS)), texts, texts)
def test_two_lists_as_the_model(operation, first, second):
    want = None
    try:
        want = outcome(lambda: model.combine(operation, first, second))
    except model.TooWide:
        assume(False)
    assert outcome(lambda: OPERATIONS[operation](first, second)) == want


def test_the_module_includes_public_headers_only():
    # The module goes through the layer for people by its public headers
    # (include/), as any program does, explain()'s items among what they
    # give; the tool by its entry (tool/run.h), and tool_test.sh holds the
    # tool's own includes to public headers. Its own headers lie beside it.
    import glob
    import os
    import re
    folder = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "mirdal")
    public = re.compile(r'#\s*include\s*(<[a-z0-9_/.]+>|"mirdal(_people|_errors)?\.hp?p?"|"tool/run\.h"|"([a-z_]+\.h)")')
    sources = sorted(glob.glob(os.path.join(folder, "*.cpp")) + glob.glob(os.path.join(folder, "*.h")))
    assert sources
    private = []
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not re.match(r"\s*#\s*include", line):
                    continue
                match = public.match(line.strip())
                if not match or (match.group(3) and not os.path.isfile(os.path.join(folder, match.group(3)))):
                    private.append("%s: %s" % (os.path.basename(path), line.strip()))
    assert private == []
    # The C call is made by mirdal_people.hpp's adaptor, which every C++
    # surface shares: the module has none of its own.
    for path in sources:
        with open(path, encoding="utf-8") as f:
            assert "mirdal_people_run" not in f.read(), path


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads /proc/self/maps")
def test_one_copy_of_the_core():
    # The layer and the core are built into the module, and nothing else
    # of mirdal is loaded beside it.
    child = "import mirdal; mirdal.union('1', '2'); print(open('/proc/self/maps').read())"
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True, timeout=60)
    mapped = {fields[-1] for fields in map(str.split, done.stdout.splitlines()) if fields and fields[-1][0] == "/"}
    assert [path for path in mapped if os.path.basename(path).startswith("libmirdal")] == []
    assert [path for path in mapped if os.path.basename(path).startswith("_native.")] == [mirdal._native.__file__]
