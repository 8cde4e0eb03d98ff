# SPDX-License-Identifier: MIT
"""Lists as Python values, the functions of one list, and how the package
says that a list is not read as it is written: warnings, strict errors,
errors that say where, explain()."""
import collections.abc
import itertools
import pickle
import subprocess
import sys
import tracemalloc
import warnings

import pytest
from hypothesis import assume, given, settings
from hypothesis import strategies as st

import mirdal
import model
from lock import assert_releases_lock

HERE = __file__


# ---- Lists as values --------------------------------------------------------------

class Index:
    """An integer type of someone else's (as numpy's), an int by __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


@pytest.mark.parametrize("first, second, function, result", [
    ([1, 2, 3], "5", mirdal.union, "1-3,5"),
    ("5", [1, 2, 3], mirdal.union, "5,1-3"),
    (range(1, 11), [(4, 6)], mirdal.exclude, "1-3,7-10"),
    ([(1, 10)], [[4, 6], 12], mirdal.missing, "12"),
    ((v for v in [3, 1, 2]), {2, 3}, mirdal.intersect, "3,2"),
    ([Index(7), (Index(1), Index(2))], [], mirdal.union, "7,1,2"),
    ([], [], mirdal.union, ""),
    # An empty range names nothing, as it does to Python.
    ([range(5, 1), range(3, 3)], [1], mirdal.union, "1"),
    ([5, 3, 5, 4], [], mirdal.union, "5,3,4"),
    ([2147483646, (2147483647, 2147483647)], [0], mirdal.union, "2147483646,2147483647,0"),
    ([range(0, 2147483648)], [range(1, 2147483647)], mirdal.exclude, "0,2147483647"),
])
def test_lists_as_values(first, second, function, result):
    assert function(first, second) == result


@pytest.mark.parametrize("values, error, message, offset", [
    ([1, -1], mirdal.ItemError, "list 1, element 1: -1: a value outside 0-2147483647", 1),
    ([2147483648], mirdal.ItemError, "list 1, element 0: 2147483648: a value outside 0-2147483647", 0),
    ([2 ** 70], mirdal.ItemError, "list 1, element 0: 1180591620717411303424: a value outside 0-2147483647", 0),
    ([(5, 1)], mirdal.ItemError, "list 1, element 0: (5, 1): the first value is above the last", 0),
    ([(1, 2147483648)], mirdal.ItemError, "a value outside 0-2147483647", 0),
    ([0, range(0, 10, 2)], mirdal.ItemError,
     "list 1, element 1: range(0, 10, 2): only a range of step 1 is a run of a range list", 1),
    ([range(5, 0, -1)], mirdal.ItemError, "only a range of step 1", 0),
    ([range(-3, 2)], mirdal.ItemError, "a value outside 0-2147483647", 0),
    ([range(0, 2147483649)], mirdal.ItemError, "a value outside 0-2147483647", 0),
    ([1, 2.0], TypeError, "list 1, element 1: 2.0 is not an int, a (first, last) pair or a range", None),
    ([True], TypeError, "True is not an int", None),
    (["1-5"], TypeError, "'1-5' is not an int", None),
    ([(1, 2, 3)], TypeError, "list 1, element 0: (1, 2, 3) is not a (first, last) pair", None),
    ([(1, "2")], TypeError, "is not an int, a (first, last) pair or a range", None),
    (5, TypeError, "first must be a str or an iterable", None),
    (b"1-5", TypeError, "first must be str, not bytes", None),
])
def test_wrong_values(values, error, message, offset):
    with pytest.raises(error) as caught:
        mirdal.union(values, "1")
    assert message in str(caught.value)
    if issubclass(error, mirdal.Error):
        assert (caught.value.list, caught.value.offset) == (1, offset)


def test_values_need_two_lists():
    with pytest.raises(TypeError, match="one argument is the text 'A|B'"):
        mirdal.union([1, 2])


values = st.lists(st.one_of(
    st.integers(0, 60),
    st.tuples(st.integers(0, 60), st.integers(0, 20)).map(lambda p: (p[0], p[0] + p[1])),
    st.tuples(st.integers(0, 60), st.integers(0, 20)).map(lambda p: range(p[0], p[0] + p[1])),
), max_size=12)


def as_text(items):
    parts = []
    for item in items:
        if isinstance(item, int):
            parts.append(str(item))
        elif isinstance(item, range):
            if len(item):
                parts.append("%d-%d" % (item.start, item.stop - 1))
        else:
            parts.append("%d-%d" % item)
    return ",".join(parts)


@settings(max_examples=300, deadline=None)
@given(st.sampled_from(["union", "intersect", "exclude", "missing"]), values, values)
def test_values_read_as_their_text(operation, first, second):
    function = getattr(mirdal, operation)
    want = model.combine(operation, as_text(first), as_text(second))
    assert function(first, second) == want
    assert function(first, as_text(second)) == want
    assert mirdal.format_ranges(first) == model.format_ranges(model.parse_ranges(as_text(first)))


# ---- A column of numbers, and the one-text form --------------------------------

@pytest.mark.parametrize("args, result", [
    (("\n".join(map(str, range(1, 6))), ""), "1-5"),
    (("1\r\n2\r\n3\r\n", "7\n9"), "1-3,7,9"),
    (("5\n6\n7\n", "6"), "5,7"),
])
def test_line_breaks_separate_items_of_a_list_given_apart(args, result):
    function = mirdal.exclude if args[1] == "6" else mirdal.union
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert function(*args) == result


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@pytest.mark.parametrize("text", ["1\n2\n3\n4\n5", "1-10\n4-6", "5-7|1-3", "1..5|2", '"1|2"|3', "1|2|3|4"])
def test_one_text_form_as_the_library_reads_it(text):
    for operation in ("union", "intersect", "exclude", "missing"):
        assert getattr(mirdal, operation)(text) == model.run(operation, text)


def test_one_text_form_warns_of_lists_it_ignores():
    with pytest.warns(mirdal.ReadingWarning) as caught:
        assert mirdal.union("1\n2\n3\n4\n5") == "1,2"
    # A text of several lines is placed by line and column.
    assert [str(w.message) for w in caught] == [
        "line 3, column 1: 3 more lines ignored: a text holds two lists (a list of one value a line is given as "
        "a list of its own: union(column, other))"]
    assert (caught[0].message.kind, caught[0].message.offset, caught[0].message.line) == ("ignored_lists", 4, 3)
    assert caught[0].filename == HERE
    with pytest.raises(mirdal.ReadingError, match="1 more list ignored"):
        mirdal.union("1|2|3", strict=True)


# ---- Functions of one list -------------------------------------------------------

@pytest.mark.parametrize("call, result", [
    (lambda: mirdal.parse("8,1-5,6"), [(8, 8), (1, 6)]),
    (lambda: mirdal.parse("5,4,3"), [(5, 5), (4, 4), (3, 3)]),
    (lambda: mirdal.parse(""), []),
    (lambda: mirdal.parse("0-2147483647,5"), [(0, 2147483647)]),
    (lambda: mirdal.parse([range(3, 6), 6, (10, 11)]), [(3, 6), (10, 11)]),
    (lambda: mirdal.format_ranges([(1, 5), 8, range(10, 12)]), "1-5,8,10,11"),
    (lambda: mirdal.format_ranges(mirdal.parse("9,1-3,4,20")), "9,1-4,20"),
    (lambda: mirdal.format_ranges("3\n1\n2\n"), "3,1,2"),
    (lambda: mirdal.normalize("9,1,2,3,1"), "9,1-3"),
    (lambda: mirdal.normalize("9,1,2,3", sort=True), "1-3,9"),
    (lambda: mirdal.normalize("9,10,4-8,1,2", True), "1,2,4-10"),
    (lambda: mirdal.normalize("2147483647,0-2147483646", sort=True), "0-2147483647"),
    (lambda: mirdal.normalize(""), ""),
    (lambda: mirdal.count("1-5,3,8"), 6),
    (lambda: mirdal.count("0-2147483647"), 2147483648),
    (lambda: mirdal.count(""), 0),
    (lambda: mirdal.count(range(10, 20)), 10),
    (lambda: mirdal.contains("1-5,8", 8), True),
    (lambda: mirdal.contains("1-5,8", 6), False),
    (lambda: mirdal.contains("1-5,8", -1), False),
    (lambda: mirdal.contains("0-2147483647", 2147483647), True),
    (lambda: mirdal.contains("0-2147483647", 2 ** 80), False),
    (lambda: mirdal.contains([(1, 3)], Index(2)), True),
    # A whole list: each of its values a member.
    (lambda: mirdal.contains("1-10", "3-4"), True),
    (lambda: mirdal.contains("1-10", "3-11"), False),
    (lambda: mirdal.contains("1-10", [range(2, 5), 7, (9, 10)]), True),
    (lambda: mirdal.contains("1\n2\n3\n", "3\n2"), True),
    (lambda: mirdal.contains([(1, 3)], ""), True),
    (lambda: mirdal.contains("", "0"), False),
    # Several values and lists: every one held.
    (lambda: mirdal.contains("1-10", 2, [3, 4], "7"), True),
    (lambda: mirdal.contains("1-10", 2, "11"), False),
    (lambda: mirdal.contains("1-10", 2 ** 40, "3"), False),
    (lambda: list(mirdal.expand("3,1-2")), [3, 1, 2]),
    (lambda: list(mirdal.expand("2147483645-2147483647")), [2147483645, 2147483646, 2147483647]),
    (lambda: list(mirdal.expand("")), []),
    (lambda: list(mirdal.expand("1\n2\n2")), [1, 2]),
])
def test_functions_of_one_list(call, result):
    assert call() == result


@pytest.mark.parametrize("call, error", [
    (lambda: mirdal.contains("1", True), TypeError),
    (lambda: mirdal.contains("1", 1.0), TypeError),
    (lambda: mirdal.count(7), TypeError),
    (lambda: mirdal.explain(["1"]), TypeError),
    (lambda: mirdal.explain(b"1"), TypeError),
    (lambda: mirdal.contains("1", [-1]), mirdal.ItemError),
    (lambda: mirdal.count("1\0"), mirdal.Error),
    # A lone surrogate is no text at all.
    (lambda: mirdal.count("1\ud800"), UnicodeEncodeError),
])
def test_functions_of_one_list_refuse(call, error):
    with pytest.raises(error):
        call()


def test_expand_is_lazy():
    # Every value of the widest list is made only when it is taken: the call
    # and the first values cost a few hundred bytes, not 2**31 ints.
    tracemalloc.start()
    try:
        values = mirdal.expand("0-2147483647")
        first = list(itertools.islice(values, 5))
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert isinstance(values, collections.abc.Iterator)
    assert first == [0, 1, 2, 3, 4]
    assert peak < 64 * 1024
    assert next(values) == 5


def test_expand_reads_at_the_call():
    # The failure and the warning come from the call, not from the first next().
    with pytest.raises(mirdal.ConvertError):
        mirdal.expand("1,5-")
    with pytest.warns(mirdal.ReadingWarning):
        mirdal.expand("1..5")


lists = st.lists(st.sampled_from(["0", "1", "2", "3", "5", "7", "12", "40", "007", ",", ",", "-", "\n", " "]),
                 max_size=14).map("".join)


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@settings(max_examples=300, deadline=None)
@given(lists, st.integers(0, 45))
def test_functions_of_one_list_as_the_model(text, value):
    try:
        members = model.parse_ranges(model.apart(text))
    except model.TooWide:
        assume(False)
    except model.Failure as failure:
        for call in (mirdal.parse, mirdal.count, mirdal.normalize, mirdal.expand, mirdal.format_ranges):
            with pytest.raises(mirdal.ConvertError, match=failure.message):
                call(text)
        return
    assert mirdal.parse(text) == model.runs(members)
    assert mirdal.count(text) == len(members)
    assert mirdal.contains(text, value) == (value in members)
    assert mirdal.contains(text, [value]) == mirdal.contains(text, str(value)) == (value in members)
    assert mirdal.contains(text, members) and mirdal.contains(text, text)
    assert list(mirdal.expand(text)) == members
    assert mirdal.normalize(text) == mirdal.format_ranges(text) == model.format_ranges(members)
    assert mirdal.normalize(text, sort=True) == model.format_ranges(sorted(members))
    # What is written reads back as the same list, without a word.
    written, runs = mirdal.format_ranges(text), mirdal.parse(text)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert mirdal.parse(written) == mirdal.parse(runs) == model.runs(members)


# ---- Warnings and strict ---------------------------------------------------------

@pytest.mark.parametrize("call, message, list_number, offset, item, kind", [
    (lambda **k: mirdal.union("1..5", "2", **k),
     "list 1, offset 0: '1..5' read as 15: the digits join across '..'", 1, 0, "1..5", "joined_digits"),
    (lambda **k: mirdal.exclude("1-9", "3, 0x10", **k),
     "list 2, offset 3: '0x10' read as 10: the digits join across 'x'", 2, 3, "0x10", "joined_digits"),
    (lambda **k: mirdal.union("1_2", [1], **k),
     "list 1, offset 0: '1_2' read as 12: the digits join across '_'", 1, 0, "1_2", "joined_digits"),
    # A character other than ASCII is named by its code point: a dash that
    # looks like '-' is not one.
    (lambda **k: mirdal.union("7,1–3", "", **k),
     "list 1, offset 2: '1<U+2013>3' read as 13: the digits join across '<U+2013>'", 1, 2, "1–3", "joined_digits"),
    (lambda **k: mirdal.count("1,000", **k),
     "offset 2: '1,000' is two values, 1 and 0: ',' separates items (a thousand is 1000)", None, 2, "000",
     "zeros_only"),
    # A file that is no UTF-8, decoded as the interpreter decodes such bytes:
    # read as its bytes, placed in characters of the str.
    (lambda **k: mirdal.count(b"7,\xff5".decode("utf-8", "surrogateescape"), **k),
     "offset 2: '\\xff5' read as 5: '\\xff' is ignored", None, 2, "\udcff5", "ignored_bytes"),
    # Several lines: the place by line and column, the offset beside it.
    (lambda **k: mirdal.count("1\n2\n3..4\n", **k),
     "line 3, column 1: '3..4' read as 34: the digits join across '..'", None, 4, "3..4", "joined_digits"),
    (lambda **k: mirdal.count("5-1", **k),
     "offset 0: '5-1' names nothing: the range's last number, 1, is below its first, 5", None, 0, "5-1",
     "empty_range"),
    (lambda **k: mirdal.normalize("4,1-2-3", **k),
     "offset 2: '1-2-3' read as 2-3: with several '-' in one item, only the last one makes a range", None, 2,
     "1-2-3", "several_dashes"),
    (lambda **k: mirdal.parse("a.txt", **k), "offset 0: 'a.txt' names nothing: it holds no digits", None, 0, "a.txt",
     "ignored_bytes"),
    (lambda **k: mirdal.contains("é,5x", 5, **k), "offset 0: 'é' names nothing: it holds no digits", None, 0,
     "é", "ignored_bytes"),
    (lambda **k: mirdal.union("1,2|3..4", **k),
     "list 2, offset 4: '3..4' read as 34: the digits join across '..'", 2, 4, "3..4", "joined_digits"),
])
def test_a_list_not_read_as_written(call, message, list_number, offset, item, kind):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        call()
    first = caught[0]
    assert first.category is mirdal.ReadingWarning
    assert str(first.message).startswith(message)
    assert (first.message.list, first.message.offset, first.message.item, first.message.kind) == (
        list_number, offset, item, kind)
    # The warning points at the line that called the package.
    assert first.filename == HERE

    where = (list_number, offset, item, kind)
    with pytest.raises(mirdal.ReadingError) as raised:
        call(strict=True)
    # The warning made an exception by the filters is caught as strict's is.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(mirdal.ReadingError) as escalated:
            call()
    assert isinstance(escalated.value, mirdal.ReadingWarning)
    for error in (raised.value, escalated.value):
        assert str(error) == str(first.message)
        assert (error.list, error.offset, error.item, error.kind) == where
        assert isinstance(error, mirdal.Error) and isinstance(error, ValueError)
        copy = pickle.loads(pickle.dumps(error))
        assert (type(copy), str(copy), copy.list, copy.offset, copy.item, copy.kind) == (
            (type(error), str(error)) + where)


def test_under_w_error_a_reading_warning_is_a_mirdal_error():
    child = """
import mirdal
try:
    mirdal.union("1..5", "2")
except mirdal.Error as e:
    print(type(e).__name__, isinstance(e, ValueError), e.list, e.offset, e.kind)
"""
    done = subprocess.run([sys.executable, "-W", "error", "-c", child], capture_output=True, text=True, timeout=60)
    assert (done.stdout, done.stderr) == ("ReadingWarning True 1 0 joined_digits\n", "")


def test_the_usual_filters_rule_the_warnings():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", mirdal.ReadingWarning)
        assert mirdal.union("1..5", "2") == "15,2"
    with warnings.catch_warnings():
        warnings.simplefilter("error", mirdal.ReadingWarning)
        with pytest.raises(mirdal.ReadingWarning, match="read as 15"):
            mirdal.union("1..5", "2")
    assert issubclass(mirdal.ReadingWarning, UserWarning)


@pytest.mark.parametrize("call", [
    lambda **k: mirdal.union("1, 2 ,'3'", ' "4"\n 5 ', **k),
    lambda **k: mirdal.union("'1-3'|\"4-5\"", **k),
    lambda **k: mirdal.count("1 - 5, 7\t,\r\n9", **k),
    lambda **k: mirdal.parse(",,1,,", **k),
    lambda **k: mirdal.union([1, (2, 5), range(6, 9)], [], **k),
])
def test_spaces_and_quotes_around_items_are_no_reason_to_warn(call):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        call()
        call(strict=True)


def test_many_notes_give_a_few_warnings():
    text = ",".join("%d.%d" % (i, i) for i in range(1, 101))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert mirdal.count(text) == 100
    assert len(caught) == 11
    assert str(caught[-1].message) == "90 more notes like these; explain() gives them all"
    assert {w.filename for w in caught} == {HERE}
    assert len(mirdal.explain(text).notes) == 100


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@settings(max_examples=300, deadline=None)
@given(lists)
def test_a_warning_exactly_when_explain_has_a_note(text):
    try:
        model.parse_ranges(model.apart(text))
    except (model.Failure, model.TooWide):
        assume(False)
    notes = mirdal.explain(text).notes
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        mirdal.count(text)
    lines = "\n" in text or "\r" in text
    where = ["line %d, column %d" % (n.line, n.column) if lines else "offset %d" % n.start for n in notes]
    assert [str(w.message) for w in caught] == ["%s: %s" % (w, n.message) for w, n in zip(where, notes)][:10] + (
        ["%d more notes like these; explain() gives them all" % (len(notes) - 10)] if len(notes) > 10 else [])
    if notes:
        with pytest.raises(mirdal.ReadingError):
            mirdal.count(text, strict=True)
    else:
        assert mirdal.count(text, strict=True) == mirdal.count(text)


# ---- Errors that say where ---------------------------------------------------------

@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@pytest.mark.parametrize("call, error, message, where", [
    (lambda: mirdal.union("1,2,5-", "3"), mirdal.ConvertError, "'' is not a valid integer value", (1, 5, "5-")),
    (lambda: mirdal.union("1", "3,-4"), mirdal.ConvertError, "'' is not a valid integer value", (2, 2, "-4")),
    (lambda: mirdal.union("1,99999999999", "-4"), mirdal.ConvertError,
     "'99999999999' is not a valid integer value", (1, 2, "99999999999")),
    # missing reads the second list first, and reports its failure.
    (lambda: mirdal.missing("1,99999999999", "-4"), mirdal.ConvertError, "'' is not a valid integer value",
     (2, 0, "-4")),
    (lambda: mirdal.union("1|2,5-"), mirdal.ConvertError, "'' is not a valid integer value", (2, 5, "5-")),
    (lambda: mirdal.union("é1,2147483648|1"), mirdal.ConvertError, "'2147483648' is not a valid integer value",
     (1, 3, "2147483648")),
    (lambda: mirdal.count("1\n2\n3-\n"), mirdal.ConvertError, "'' is not a valid integer value", (None, 5, "3-")),
    (lambda: mirdal.union("1"), mirdal.StringListError, "List index out of bounds (1)", (None, None, None)),
])
def test_errors_say_where(call, error, message, where):
    with pytest.raises(error) as caught:
        call()
    assert str(caught.value) == message
    assert (caught.value.list, caught.value.offset, caught.value.item) == where
    assert isinstance(caught.value, mirdal.Error) and isinstance(caught.value, ValueError)
    copy = pickle.loads(pickle.dumps(caught.value))
    assert (type(copy), str(copy), copy.list, copy.offset, copy.item) == (error, message) + where
    # What is wrong, beneath the message, is kept too.
    assert getattr(copy, "__notes__", None) == getattr(caught.value, "__notes__", None)


@pytest.mark.parametrize("call, place, note", [
    (lambda: mirdal.count("1\n2\n3-\n"), (None, 5, 3, 2), "line 3, column 2: '3-'"),
    (lambda: mirdal.union("1", "3,\r\n 5-"), (2, 6, 2, 3), "list 2, line 2, column 3: '5-'"),
    # A list of one line is placed by offset; line and column are given all the same.
    (lambda: mirdal.union("1,99999999999", "-4"), (1, 2, 1, 3), "list 1, offset 2: '99999999999'"),
    (lambda: mirdal.union("é1,2147483648", "1"), (1, 3, 1, 4), "list 1, offset 3: '2147483648'"),
])
def test_a_failure_is_placed_by_line_and_column(call, place, note):
    with pytest.raises(mirdal.ConvertError) as caught:
        call()
    error = caught.value
    assert (error.list, error.offset, error.line, error.column) == place
    if sys.version_info >= (3, 11):
        assert error.__notes__[0].startswith(note)
    copy = pickle.loads(pickle.dumps(error))
    assert (copy.list, copy.offset, copy.line, copy.column) == place


@pytest.mark.skipif(sys.version_info < (3, 11), reason="exception notes are Python 3.11's")
def test_a_conversion_error_says_what_is_wrong_beneath_the_message():
    with pytest.raises(mirdal.ConvertError) as caught:
        mirdal.union("1", "3,5-")
    assert caught.value.__notes__ == ["list 2, offset 3: '5-': the '-' has no number after it (a range is FIRST-LAST)"]


def test_a_star_import_hides_no_builtin():
    import builtins
    assert not set(mirdal.__all__) & set(dir(builtins))
    names = {}
    exec("from mirdal import *", names)
    assert "format" not in names and "format_ranges" in names
    # The former name stays for those who call it as mirdal.format.
    assert mirdal.format is mirdal.format_ranges


def test_error_classes():
    for error in (mirdal.ConvertError, mirdal.StringListError, mirdal.ReadingError, mirdal.ItemError):
        assert issubclass(error, mirdal.Error)
    assert issubclass(mirdal.Error, ValueError)
    assert not issubclass(mirdal.Error, MemoryError)


# ---- explain ---------------------------------------------------------------------

def test_explain():
    report = mirdal.explain("1..5, 'é' 3,5-1\n1-2-3,x")
    assert report.items == [
        mirdal.ReportedItem(0, 4, "1..5", (15, 15)),
        # Quotes and spaces around an item are not part of it.
        mirdal.ReportedItem(7, 11, "é' 3", (3, 3)),
        mirdal.ReportedItem(12, 15, "5-1", None),
        mirdal.ReportedItem(16, 21, "1-2-3", (2, 3)),
        mirdal.ReportedItem(22, 23, "x", None),
    ]
    assert [(n.kind, n.start, n.end, n.item) for n in report.notes] == [
        ("joined_digits", 0, 4, "1..5"),
        ("ignored_bytes", 7, 8, "é' 3"),
        ("empty_range", 12, 15, "5-1"),
        ("several_dashes", 16, 21, "1-2-3"),
        ("ignored_bytes", 22, 23, "x"),
    ]
    assert report.notes[0].message == "'1..5' read as 15: the digits join across '..'"
    assert report.failure is None


def test_explain_a_list_of_values():
    report = mirdal.explain([3, (5, 7), range(8, 10)])
    assert report.items == [mirdal.ReportedItem(0, 1, "3", (3, 3)), mirdal.ReportedItem(2, 5, "5-9", (5, 9))]
    assert (report.notes, report.failure) == ([], None)
    assert mirdal.explain([]) == mirdal.ReadingReport([], [], None)


@pytest.mark.parametrize("text, failure", [
    ("1,5-", ("'' is not a valid integer value", "no_number_after", 3, 2, 4, "5-")),
    ("1,-5", ("'' is not a valid integer value", "no_number_before", 2, 2, 4, "-5")),
    ("ü,2147483648", ("'2147483648' is not a valid integer value", "too_large", 2, 2, 12, "2147483648")),
])
def test_explain_a_failure(text, failure):
    report = mirdal.explain(text)
    assert report.failure[:6] == failure
    assert report.failure.reason.startswith("'%s': " % failure[5])
    # The items before the failing one are reported.
    assert len(report.items) == 1


@pytest.mark.filterwarnings("ignore::mirdal.ReadingWarning")
@settings(max_examples=300, deadline=None)
@given(lists)
def test_explain_names_the_values_read(text):
    try:
        members = model.parse_ranges(model.apart(text))
    except model.Failure:
        assert mirdal.explain(text).failure is not None
        return
    except model.TooWide:
        assume(False)
    report = mirdal.explain(text)
    assert report.failure is None
    named = {}
    for item in report.items:
        assert item.text == text[item.start:item.end]
        if item.values is not None:
            named.update(dict.fromkeys(range(item.values[0], item.values[1] + 1)))
    assert list(named) == members


# ---- The lock, and the types ---------------------------------------------------------

@pytest.mark.parametrize("call", [
    mirdal.count,
    mirdal.parse,
    lambda text: mirdal.normalize(text, sort=True),
    mirdal.explain,
    lambda text: mirdal.union(text, text),
])
def test_lock_released_while_a_list_is_read(call):
    text = ",".join(str(3 * i) for i in reversed(range(300000)))
    assert_releases_lock(lambda: call(text))


USAGE = """
import warnings
from typing import Iterator, List, Optional, Tuple
import mirdal

result: str = mirdal.union("1-5", [1, (2, 3), range(4, 9)], strict=True)
one: str = mirdal.exclude("1-10|4-6")
runs: List[Tuple[int, int]] = mirdal.parse("1-5,8")
written: str = mirdal.format_ranges(runs)
sorted_text: str = mirdal.normalize("3,1", sort=True)
number: int = mirdal.count(range(10))
member: bool = mirdal.contains("1-5", 3)
held: bool = mirdal.contains("1-5", [(2, 3), 4])
every: bool = mirdal.contains("1-10", 2, [3, 4], "7")
three: str = mirdal.union("1", "2", [3])
pairs: str = mirdal.union([(1, 2), 5, range(7, 9)], "1")
explained: mirdal.ReadingReport = mirdal.explain([(1, 2)])
values: Iterator[int] = mirdal.expand("1-3")
report: mirdal.ReadingReport = mirdal.explain("1..5")
failure: Optional[mirdal.ReadingFailure] = report.failure
note: mirdal.ReadingNote = report.notes[0]
warnings.simplefilter("error", mirdal.ReadingWarning)
try:
    mirdal.count("5-")
except mirdal.Error as error:
    where: Tuple[Optional[int], Optional[int], Optional[str]] = (error.list, error.offset, error.item)
"""

MISUSE = """
import mirdal
a: int = mirdal.union("1", "2")
b: str = mirdal.count("1")
mirdal.contains("1", 1.5)
mirdal.union("1", 2.5)
mirdal.normalize("1", sort=True, strict="yes")
mirdal.union([(1, 2, 3)], "1")
"""


def mypy(tmp_path, *args):
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--python-executable", sys.executable,
         "--cache-dir", str(tmp_path / "cache"), *args],
        capture_output=True, text=True, cwd=tmp_path, timeout=600)
    return done.returncode, done.stdout + done.stderr


def test_types_checked_by_mypy(tmp_path):
    # The package as installed: its annotations, its stub and py.typed.
    status, output = mypy(tmp_path, "-p", "mirdal")
    assert status == 0, output
    (tmp_path / "usage.py").write_text(USAGE)
    status, output = mypy(tmp_path, "usage.py")
    assert status == 0, output


def test_mypy_finds_misuse(tmp_path):
    (tmp_path / "misuse.py").write_text(MISUSE)
    status, output = mypy(tmp_path, "misuse.py")
    assert status == 1
    assert sorted({int(line.split(":")[1]) for line in output.splitlines() if ": error:" in line}) == [3, 4, 5, 6, 7, 8]
