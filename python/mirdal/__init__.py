# SPDX-License-Identifier: MIT
"""Set operations on range lists of non-negative integers.

A range list names integers from 0 to 2147483647 as items separated by ","
(or "/"): single numbers and ranges "first-last", e.g. "1-5,8,10,11". It keeps
the order in which values first appear and holds no value twice.

Each function takes a list as text (a ``str``, or ``bytes`` or ``bytearray``
as read from a file) or as Python values: an iterable of ints, ``(first,
last)`` pairs and ``range`` objects of step 1. A text is read as people write
lists, as the tool reads them: line breaks and white space between two
numbers separate items as "," does, so a column of numbers read from a file,
or "1 2 3", is the list it looks like. The four operations also keep the
library's own form, both lists in one text (``union("1-10|4-6")``), divided
and read exactly as the library does: a single text of exclude and missing,
and of union and intersect where it holds a "|" (else it is one list).

The library's reader is lenient: it ignores every byte other than digits and
separators, so "1..5" reads as 15. Wherever it reads a text otherwise than a
person would, the call gives a ReadingWarning (silence it or make it an error
with the ``warnings`` filters); with ``strict=True`` it raises ReadingError
instead. ``explain(text)`` shows how a text is read, item by item, its rows
made as they are taken.

Failures raise subclasses of Error (a ValueError) that say where they are:
ConvertError (a number missing or above 2147483647) and StringListError (fewer
than two lists in the one text) with the library's exact messages,
ReadingError, ItemError (a value outside 0-2147483647 in a list of values);
memory running out raises MemoryError. The interpreter's lock is released
while a text is read or combined.
"""
import operator
from array import array
from itertools import chain
from typing import Iterator, List, Optional, Sequence, SupportsIndex, Tuple, Union

from . import _native
from ._errors import (ConvertError, Error, FormChangedWarning, ItemError, ReadingError, ReadingWarning,
                      StringListError)
from ._layer import _TEXTS, ListItem, RangeList, _call, _List, _list, _lists, _pairs
from ._report import ReadingFailure, ReadingNote, ReadingReport, ReadingRow, ReportedItem, Text

__all__ = [
    "union", "intersect", "exclude", "missing",
    "parse", "format_ranges", "count", "contains", "normalize", "expand", "explain",
    "Error", "ConvertError", "StringListError", "ReadingError", "ItemError", "ReadingWarning",
    "FormChangedWarning",
    "ReadingReport", "ReportedItem", "ReadingNote", "ReadingFailure", "ReadingRow",
    "RangeList", "ListItem", "Text", "__version__",
]

__version__: str = _native.VERSION

# ---- The operations ---------------------------------------------------------------

def _others(second: Optional[RangeList], more: Sequence[RangeList]) -> Sequence[RangeList]:
    """The lists given after the first: none when the first is alone."""
    if second is None:
        if more:
            raise TypeError("second must be a str, bytes or an iterable of ints, (first, last) pairs and ranges, "
                            "not NoneType")
        return ()
    return (second, *more)


def _operate(operation: int, first: RangeList, others: Sequence[RangeList], strict: bool, sort: bool) -> str:
    if not others:
        if isinstance(first, _TEXTS):
            # One text: the layer reads it as a list or as the one text "A|B"
            # by the rule of every front end whose one argument may be either.
            one = _List(first, None)
            result = _call(operation, _native.ONE_ARGUMENT, [one], [one], strict=strict, sort=sort)
            assert isinstance(result, str)
            return result
        if operation in (_native.EXCLUDE, _native.MISSING):
            raise TypeError("a list of values needs a second list; one argument is the text 'A|B'")
    lists = _lists(first, others)
    result = _call(operation, 0, lists, lists, strict=strict, sort=sort)
    assert isinstance(result, str)
    return result


def union(first: RangeList, second: Optional[RangeList] = None, *more: RangeList, strict: bool = False,
          sort: bool = False) -> str:
    """Values of the first list, then those of each next one that the lists
    before lack: ``union("5-7", [1, 2, 3])`` is "5-7,1-3", ``union("1", "2",
    "3")`` "1-3", ``union(*lists)`` of one list that list. A single text
    holding a "|" is the library's one text: ``union("5-7|1-3")``. With
    sort, in ascending order."""
    return _operate(_native.UNION, first, _others(second, more), strict, sort)


def intersect(first: RangeList, second: Optional[RangeList] = None, *more: RangeList, strict: bool = False,
              sort: bool = False) -> str:
    """Values of the first list that every other list also names (of one
    list, that list; a single text holding a "|", the one text)."""
    return _operate(_native.INTERSECT, first, _others(second, more), strict, sort)


def exclude(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False,
            sort: bool = False) -> str:
    """Values of the first list that the second does not name; given one
    text, the library's one text ``exclude("1-10|4-6")``."""
    return _operate(_native.EXCLUDE, first, _others(second, ()), strict, sort)


def missing(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False,
            sort: bool = False) -> str:
    """Values of the second list that the first does not name; given one
    text, the library's one text."""
    return _operate(_native.MISSING, first, _others(second, ()), strict, sort)


# ---- Functions of one list --------------------------------------------------------

def _one(operation: int, ranges: RangeList, strict: bool, sort: bool = False) -> "_native._Result":
    given = _list("ranges", ranges, None)
    return _call(operation, 0, [given], [given], strict=strict, sort=sort)


def _runs(ranges: RangeList, strict: bool, sort: bool) -> "array[int]":
    packed = _one(_native.PARSE, ranges, strict, sort)
    assert isinstance(packed, bytes)
    runs = array("i")
    runs.frombytes(packed)
    return runs


def parse(ranges: RangeList, *, strict: bool = False, sort: bool = False) -> List[Tuple[int, int]]:
    """The list's runs of consecutive values in list order (with sort,
    ascending), as (first, last) pairs: ``parse("8,1-5,6")`` is [(8, 8),
    (1, 6)]."""
    runs = _runs(ranges, strict, sort)
    return list(zip(runs[0::2], runs[1::2]))


def normalize(ranges: RangeList, sort: bool = False, *, strict: bool = False) -> str:
    """The list written compactly, in list order or, with sort, ascending:
    ``normalize("9,1,2,3,1")`` is "9,1-3", ``normalize("9,1,2,3", sort=True)``
    "1-3,9"."""
    if isinstance(ranges, _TEXTS):
        result = _one(_native.NORMALIZE, ranges, strict, sort)
    else:
        # Values are written as a list straight away: no text to read.
        result = _call(_native.FORMAT, 0, [], [], _pairs("ranges", ranges, None), sort=sort)
    assert isinstance(result, str)
    return result


def format_ranges(ranges: RangeList, *, strict: bool = False, sort: bool = False) -> str:
    """The list written as the library writes one, compact and in list order
    (with sort, ascending): ``format_ranges([(1, 5), 8, range(10, 12)])`` is
    "1-5,8,10,11"."""
    return normalize(ranges, sort, strict=strict)


#: The name format_ranges had before; kept out of __all__, where it would
#: hide the builtin format from ``from mirdal import *``.
format = format_ranges


def count(ranges: RangeList, *, strict: bool = False) -> int:
    """The number of values in the list: ``count("1-5,3,8")`` is 6."""
    result = _one(_native.COUNT, ranges, strict)
    assert isinstance(result, int)
    return result


def contains(ranges: RangeList, value: Union[SupportsIndex, RangeList], *more: Union[SupportsIndex, RangeList],
             strict: bool = False) -> bool:
    """Whether the list holds every value given, and every value of each
    list given: ``contains("1-5,8", 8)``, ``contains("1-10", "3-4")`` and
    ``contains("1-10", 2, [3, 4], "7")`` are True. A list that names no
    value is held by every list, with a ReadingWarning: nothing was tested
    (``contains(allowed, "")``, a guard given an empty value). Lists other
    than ranges are numbered 2, 3... in messages, in the order given."""
    numbers = array("i")
    others = []
    inside = True
    for given in (value, *more):
        if not isinstance(given, SupportsIndex):
            others.append(given)
            continue
        if isinstance(given, bool):
            raise TypeError("value must be an int, not bool")
        number = operator.index(given)
        # A number that no list can hold is no member; the lists are read
        # all the same, for their warnings and failures, with a value in its
        # place, so that a call given only such numbers is not taken for
        # one given nothing to test.
        inside &= 0 <= number <= _native.HIGHEST
        numbers.append(number if 0 <= number <= _native.HIGHEST else 0)
    if others:
        lists = _lists(ranges, others)
    else:
        lists = [_list("ranges", ranges, None)]
    result = _call(_native.CONTAINS, 0, lists, lists, numbers.tobytes(), strict)
    return bool(result) and inside


def expand(ranges: RangeList, *, strict: bool = False, sort: bool = False) -> Iterator[int]:
    """The list's values one by one, in list order: ``list(expand("3,1-2"))``
    is [3, 1, 2]. Read at once (warnings and failures come from the call);
    the values are made as they are taken, so ``expand("0-2147483647")``
    holds no more than its one run."""
    runs = _runs(ranges, strict, sort)
    return chain.from_iterable(range(runs[i], runs[i + 1] + 1) for i in range(0, len(runs), 2))


def explain(ranges: RangeList) -> ReadingReport:
    """How a list is read (a text as people write lists): each item with its
    span and the values it names, the notes, and where reading failed, as
    rows made as they are taken (see ReadingReport). Raises nothing for what
    the text holds and gives no warning: the notes are its answer.
    ``next(iter(explain("1..5,8")))`` is ReportedItem(0, 4, '1..5', (15,
    15)); ``explain("1..5").notes[0].message`` is "'1..5' read as 15: the
    digits join across '..'". Spans count characters of a str, bytes of
    bytes. A list of values is explained as the text it is written as:
    ``explain([3, (5, 7)])`` has the items '3' and '5-7'."""
    return ReadingReport(_list("ranges", ranges, None).text)
