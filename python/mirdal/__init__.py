# SPDX-License-Identifier: MIT
"""Set operations on range lists of non-negative integers.

A range list names integers from 0 to 2147483647 as items separated by ","
(or "/"): single numbers and ranges "first-last", e.g. "1-5,8,10,11". It keeps
the order in which values first appear and holds no value twice.

Each function takes a list as a ``str`` or as Python values: an iterable of
ints, ``(first, last)`` pairs and ``range`` objects of step 1. In a ``str``
given as a list, line breaks separate items as "," does, so a column of
numbers read from a file is the list it looks like. The four operations also
keep the library's own form, both lists in one text separated by "|" or a line
break (``union("1-10|4-6")``); that text is divided and read exactly as the
library does.

The library's reader is lenient: it ignores every byte other than digits and
separators, so "1..5" reads as 15. Wherever it reads a text otherwise than a
person would, the call gives a ReadingWarning (silence it or make it an error
with the ``warnings`` filters); with ``strict=True`` it raises ReadingError
instead. ``explain(text)`` shows how a text is read, item by item.

Failures raise subclasses of Error (a ValueError) that say where they are:
ConvertError (a number missing or above 2147483647) and StringListError (fewer
than two lists in the one text) with the library's exact messages,
ReadingError, ItemError (a value outside 0-2147483647 in a list of values);
memory running out raises MemoryError. The interpreter's lock is released
while a text is read or combined.
"""
import operator
from bisect import bisect_right
import sys
import warnings
from array import array
from itertools import chain
from types import FrameType
from typing import Dict, Iterable, Iterator, List, NamedTuple, NoReturn, Optional, Sequence, SupportsIndex, Tuple, Union

from . import _native

__all__ = [
    "union", "intersect", "exclude", "missing",
    "parse", "format_ranges", "count", "contains", "normalize", "expand", "explain",
    "Error", "ConvertError", "StringListError", "ReadingError", "ItemError", "ReadingWarning",
    "ReadingReport", "ReportedItem", "ReadingNote", "ReadingFailure",
    "RangeList", "ListItem", "__version__",
]

__version__: str = _native.VERSION

#: One element of a list given as values: an int, a (first, last) pair or a
#: range of step 1.
ListItem = Union[SupportsIndex, Tuple[SupportsIndex, SupportsIndex], range]
#: A list: its text, or its values.
RangeList = Union[str, Iterable[ListItem]]

# A text with more notes than this gives this many warnings, then one that
# says how many more there were: a file of a million odd lines should not
# print a million lines. explain() gives them all.
_WARNINGS_PER_LIST = 10


class Error(ValueError):
    """A failure of this package. ``list`` is the list at fault (1 or 2 for
    an operation, None for a function of one list or a failure of the whole
    text), ``offset`` where in it (a character index into the str given, or
    the position of an element in a list of values), ``item`` the item's text
    (None where there is none)."""

    def __init__(self, message: str, list: Optional[int] = None, offset: Optional[int] = None,
                 item: Optional[str] = None) -> None:
        super().__init__(message)
        self.list = list
        self.offset = offset
        self.item = item

    def __reduce__(self) -> Tuple[type, Tuple[object, ...], Dict[str, object]]:
        # Every attribute, the place and the notes beneath the message among
        # them, is restored from the instance's dict after __init__.
        return type(self), (str(self),), self.__dict__


class ConvertError(Error):
    """A number is missing or above 2147483647: "'DIGITS' is not a valid integer value"."""


class StringListError(Error):
    """The text holds fewer than two lists: "List index out of bounds (N)"."""


class ItemError(Error):
    """An element of a list given as values names nothing a range list can
    hold: a value outside 0-2147483647, a pair whose first value is above its
    last, a range whose step is not 1."""


class ReadingError(Error):
    """With strict=True: a list is not read as it is written (``kind`` says
    how; the message is the ReadingWarning's)."""

    def __init__(self, message: str, list: Optional[int] = None, offset: Optional[int] = None,
                 item: Optional[str] = None, kind: str = "") -> None:
        super().__init__(message, list, offset, item)
        self.kind = kind


class ReadingWarning(ReadingError, UserWarning):
    """A list is not read as it is written, e.g. "1..5" reads as 15. Carries
    ``list``, ``offset``, ``item`` and ``kind`` as ReadingError does, and is
    one: where the warnings filters make it an exception (``-W error``), it
    is caught as strict=True's failure is, by ``except mirdal.Error``."""


class ReportedItem(NamedTuple):
    """An item as read: text[start:end] (without the separator, spaces and
    quotes around it) names first..last, or nothing (values None)."""
    start: int
    end: int
    text: str
    values: Optional[Tuple[int, int]]


class ReadingNote(NamedTuple):
    """Where a text is read otherwise than a person would read it. kind is
    "joined_digits", "empty_range", "several_dashes" or "ignored_bytes";
    text[start:end] the characters concerned (the joined number, the ignored
    characters, else the item); item the item's text; message a sentence for
    a person."""
    kind: str
    start: int
    end: int
    item: str
    message: str


class ReadingFailure(NamedTuple):
    """Why reading stopped: the library's message, kind ("no_number_before",
    "no_number_after", "too_large"), the offset of the character at fault,
    the failing item (text[start:end]) and a sentence saying what is wrong."""
    message: str
    kind: str
    offset: int
    start: int
    end: int
    item: str
    reason: str


class ReadingReport(NamedTuple):
    """How a text is read: its items in order, the notes, and the failure
    where reading stopped (None when it read to the end)."""
    items: List[ReportedItem]
    notes: List[ReadingNote]
    failure: Optional[ReadingFailure]


# ---- Texts, offsets and failures --------------------------------------------

def _encode(name: str, value: object) -> bytes:
    if not isinstance(value, str):
        raise TypeError("%s must be str, not %s" % (name, type(value).__name__))
    if "\0" in value:
        # The library reads a text up to its first NUL; the rest would be
        # dropped without a word.
        raise Error("%s: embedded null character" % name, offset=value.index("\0"))
    return value.encode("utf-8", "surrogateescape")


class _Text:
    """A str as the library reads it (its UTF-8 bytes) and the way back from
    byte offsets to character indexes."""

    def __init__(self, text: str, data: bytes) -> None:
        self.text = text
        self.data = data
        self._starts: Optional["array[int]"] = None

    def index(self, offset: int) -> int:
        """The index of the character that holds the byte at offset (or the
        length at the end)."""
        if len(self.text) == len(self.data):
            # Every character one byte: the offsets are the indexes.
            return offset
        if self._starts is None:
            starts = array("q")
            position = 0
            for c in self.text:
                starts.append(position)
                code = ord(c)
                position += (1 if code < 0x80 or 0xDC80 <= code <= 0xDCFF else
                             2 if code < 0x800 else 3 if code < 0x10000 else 4)
            starts.append(position)
            self._starts = starts
        # The last character starting at or before offset.
        return bisect_right(self._starts, offset) - 1

    def span(self, begin: int, end: int) -> Tuple[int, int]:
        """The characters that hold bytes begin to end."""
        first = self.index(begin)
        return first, (first if end <= begin else self.index(end - 1) + 1)


def _where(list: Optional[int], offset: Optional[int]) -> str:
    parts = []
    if list is not None:
        parts.append("list %d" % list)
    if offset is not None:
        parts.append("offset %d" % offset)
    return ", ".join(parts)


def _decoded(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


def _raise_failure(kind: int, message: str, list: Optional[int] = None, offset: Optional[int] = None,
                   item: Optional[str] = None, reason: Optional[str] = None) -> NoReturn:
    error: Error
    if kind == _native.ERROR_CONVERT:
        error = ConvertError(message, list, offset, item)
    elif kind == _native.ERROR_LIST_INDEX:
        error = StringListError(message, list, offset, item)
    elif kind == _native.ERROR_OUT_OF_MEMORY:
        raise MemoryError(message)
    else:
        raise RuntimeError(message)
    if reason is not None and hasattr(error, "add_note"):
        # Shown under the traceback; the message itself stays the library's.
        error.add_note("%s: %s" % (_where(list, offset), reason))
    raise error


def _stacklevel() -> int:
    """The stacklevel that makes a warning point at the first caller outside
    this module, however deep in it the warning is given."""
    level = 1
    frame: Optional[FrameType] = sys._getframe(1)
    while frame is not None and frame.f_code.co_filename == __file__:
        frame = frame.f_back
        level += 1
    return level


def _say(message: str, list: Optional[int], offset: Optional[int], item: Optional[str], kind: str,
         strict: bool) -> None:
    if strict:
        raise ReadingError(message, list, offset, item, kind)
    warnings.warn(ReadingWarning(message, list, offset, item, kind), stacklevel=_stacklevel())


# ---- Reading a list -----------------------------------------------------------

class _Reading(NamedTuple):
    """One list as the package reads it: its bytes for the library (lines:
    with line breaks that separate items) and, for a text, where reading
    fails as its report found: (message, offset, item, reason) with the
    list's number."""
    data: bytes
    lines: bool
    list: Optional[int] = None
    failure: Optional[Tuple[str, int, str, str]] = None


def _check(data: bytes, lines: bool, text: _Text, list: Optional[int], strict: bool, base: int = 0) -> _Reading:
    """Reads data, the list text at byte base of text, for its report: a
    warning for each note, or ReadingError with strict."""
    kind, message, _items, notes, note_count, failure = _native.report(data, lines, False, _WARNINGS_PER_LIST)
    if kind != 0:
        _raise_failure(kind, message)
    for note_kind, begin, _end, item, sentence in notes:
        offset = text.index(base + begin)
        _say("%s: %s" % (_where(list, offset), _decoded(sentence)), list, offset, _decoded(item), note_kind, strict)
    if note_count > len(notes):
        more = note_count - len(notes)
        _say("%s%d more note%s like these; explain() gives them all"
             % ("list %d: " % list if list is not None else "", more, "" if more == 1 else "s"),
             list, None, None, "more_notes", strict)
    located = None
    if failure is not None:
        failed, _fault, offset, _item_begin, _item_end, item, reason = failure
        located = (failed, text.index(base + offset), _decoded(item), _decoded(reason))
    return _Reading(data, lines, list, located)


def _list_problem(list: Optional[int], position: int, element: object, problem: int) -> Exception:
    where = ("list %d, element %d" if list is not None else "element %d") % (
        (list, position) if list is not None else (position,))
    if problem == _native.NOT_AN_ITEM:
        return TypeError("%s: %r is not an int, a (first, last) pair or a range" % (where, element))
    if problem == _native.PAIR_SIZE:
        return TypeError("%s: %r is not a (first, last) pair" % (where, element))
    if problem == _native.OUT_OF_RANGE:
        reason = "a value outside 0-2147483647"
    elif problem == _native.REVERSED_PAIR:
        reason = "the first value is above the last"
    else:
        reason = "only a range of step 1 is a run of a range list"
    return ItemError("%s: %r: %s" % (where, element, reason), list, position, repr(element))


def _read(name: str, value: object, list: Optional[int], strict: bool) -> _Reading:
    """A list given on its own: a text (its line breaks separate items) or
    values."""
    if isinstance(value, (str, bytes, bytearray)):
        data = _encode(name, value)
        if not isinstance(value, str):
            # _encode refuses all but str; a replacement that passes bytes
            # through (as a test does, to leave the encoding out of what it
            # measures) has them read as they are, with no report.
            return _Reading(data, True, list)
        return _check(data, True, _Text(value, data), list, strict)
    try:
        values = iter(value)  # type: ignore[call-overload]
    except TypeError:
        raise TypeError("%s must be a str or an iterable of ints, (first, last) pairs and ranges, not %s"
                        % (name, type(value).__name__)) from None
    text, problem = _native.values_text(values)
    if problem is not None:
        raise _list_problem(list, *problem)
    assert text is not None
    return _Reading(text, False, list)


def _fail(kind: int, message: str, readings: Sequence[_Reading]) -> NoReturn:
    """Raises the library's failure, located at the first of readings whose
    report failed with the same message: the list the library read first."""
    for reading in readings:
        if reading.failure is not None and reading.failure[0] == message:
            _message, offset, item, reason = reading.failure
            _raise_failure(kind, message, reading.list, offset, item, reason)
    _raise_failure(kind, message)


# ---- The operations ---------------------------------------------------------------

def _one_text(name: str, value: object, strict: bool) -> Tuple[bytes, List[_Reading]]:
    """The library's own form: both lists in one text, divided as the library
    divides it, each piece checked where it lies in the text."""
    data = _encode(name, value)
    if not isinstance(value, str):
        # bytes passed through by a replacement of _encode, as in _read.
        return data, []
    text = _Text(value, data)
    count, spans = _native.pieces(data)
    readings = [_check(data[begin:end], False, text, number, strict, begin)
                for number, (begin, end) in enumerate(spans[:2], 1)]
    if count > 2:
        # The most common cause: one list of a value a line, given alone.
        offset = text.index(spans[2][0])
        _say("%s: %d more list%s ignored: an operation reads the first two of the text's %d, divided at '|' "
             "and line breaks" % (_where(None, offset), count - 2, "" if count == 3 else "s", count),
             None, offset, None, "ignored_lists", strict)
    return data, readings


def _operate(operation: int, first: RangeList, second: Optional[RangeList], strict: bool) -> str:
    if second is None:
        if not isinstance(first, (str, bytes, bytearray)):
            raise TypeError("a list of values needs a second list; one argument is the text 'A|B'")
        data, readings = _one_text("first", first, strict)
        kind, result = _native.run(operation, data, None)
    else:
        one = _read("first", first, 1, strict)
        two = _read("second", second, 2, strict)
        readings = [one, two]
        kind, result = _native.run(operation, one.data, two.data)
    if kind != 0:
        # missing reads the second list first: its failure is the one reported.
        _fail(kind, result, readings[::-1] if operation == 3 else readings)
    return result


def union(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False) -> str:
    """Values of the first list, then those of the second that it lacks:
    ``union("5-7", [1, 2, 3])`` is "5-7,1-3"."""
    return _operate(0, first, second, strict)


def intersect(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False) -> str:
    """Values of the first list that the second also names."""
    return _operate(1, first, second, strict)


def exclude(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False) -> str:
    """Values of the first list that the second does not name."""
    return _operate(2, first, second, strict)


def missing(first: RangeList, second: Optional[RangeList] = None, *, strict: bool = False) -> str:
    """Values of the second list that the first does not name."""
    return _operate(3, first, second, strict)


# ---- Functions of one list --------------------------------------------------------

def _runs(ranges: RangeList, strict: bool) -> "array[int]":
    reading = _read("ranges", ranges, None, strict)
    kind, message, packed = _native.runs(reading.data, reading.lines)
    if kind != 0:
        _fail(kind, message, [reading])
    runs = array("i")
    runs.frombytes(packed)
    return runs


def parse(ranges: RangeList, *, strict: bool = False) -> List[Tuple[int, int]]:
    """The list's runs of consecutive values in list order, as (first, last)
    pairs: ``parse("8,1-5,6")`` is [(8, 8), (1, 6)]."""
    runs = _runs(ranges, strict)
    return list(zip(runs[0::2], runs[1::2]))


def format_ranges(ranges: RangeList, *, strict: bool = False) -> str:
    """The list written as the library writes one, compact and in list
    order: ``format_ranges([(1, 5), 8, range(10, 12)])`` is "1-5,8,10,11"."""
    return normalize(ranges, strict=strict)


#: The name format_ranges had before; kept out of __all__, where it would
#: hide the builtin format from ``from mirdal import *``.
format = format_ranges


def normalize(ranges: RangeList, sort: bool = False, *, strict: bool = False) -> str:
    """The list written compactly, in list order or, with sort, ascending:
    ``normalize("9,1,2,3,1")`` is "9,1-3", ``normalize("9,1,2,3", sort=True)``
    "1-3,9"."""
    reading = _read("ranges", ranges, None, strict)
    kind, message, result = _native.normalize(reading.data, reading.lines, sort)
    if kind != 0:
        _fail(kind, message, [reading])
    return result


def count(ranges: RangeList, *, strict: bool = False) -> int:
    """The number of values in the list: ``count("1-5,3,8")`` is 6."""
    reading = _read("ranges", ranges, None, strict)
    kind, message, result = _native.count(reading.data, reading.lines)
    if kind != 0:
        _fail(kind, message, [reading])
    return result


def contains(ranges: RangeList, value: Union[SupportsIndex, RangeList], *, strict: bool = False) -> bool:
    """Whether value is a member of the list, or, for a list, whether each
    of its values is: ``contains("1-5,8", 8)`` and ``contains("1-10",
    "3-4")`` are True. An empty list is held by every list."""
    if not isinstance(value, SupportsIndex):
        # The values of the second list that the first lacks: none.
        return _operate(3, ranges, value, strict) == ""
    if isinstance(value, bool):
        raise TypeError("value must be an int, not bool")
    number = operator.index(value)
    reading = _read("ranges", ranges, None, strict)
    # A number that no list can hold is no member; the list is read all the
    # same, for its warnings and failures.
    probe = number if 0 <= number <= _native.HIGHEST else -1
    kind, message, result = _native.contains(reading.data, reading.lines, probe)
    if kind != 0:
        _fail(kind, message, [reading])
    return result


def expand(ranges: RangeList, *, strict: bool = False) -> Iterator[int]:
    """The list's values one by one, in list order: ``list(expand("3,1-2"))``
    is [3, 1, 2]. Read at once (warnings and failures come from the call);
    the values are made as they are taken, so ``expand("0-2147483647")``
    holds no more than its one run."""
    runs = _runs(ranges, strict)
    return chain.from_iterable(range(runs[i], runs[i + 1] + 1) for i in range(0, len(runs), 2))


def explain(ranges: RangeList) -> ReadingReport:
    """How a list is read (in a str, line breaks separate items): each
    item with its span and the values it names, the notes, and where reading
    failed. Raises nothing for what the text holds and gives no warning: the
    notes are its answer. ``explain("1..5").notes[0].message`` is
    "'1..5' read as 15: the digits join across '..'". A list of values is
    explained as the text it is written as: ``explain([3, (5, 7)])`` has the
    items '3' and '5-7'."""
    if isinstance(ranges, str):
        text = ranges
    else:
        text = _decoded(_read("ranges", ranges, None, False).data)
    data = _encode("ranges", text)
    kind, message, items, notes, _note_count, failure = _native.report(data, True, True, sys.maxsize)
    if kind != 0:
        _raise_failure(kind, message)
    where = _Text(text, data)
    make = ReportedItem._make
    if len(text) == len(data):
        # One byte a character: the spans are indexes already (the common
        # case, and a large text has many items).
        reported = [make((begin, end, text[begin:end], (first, last) if names else None))
                    for begin, end, names, first, last in items or []]
    else:
        reported = []
        for begin, end, names, first, last in items or []:
            start, stop = where.span(begin, end)
            reported.append(make((start, stop, text[start:stop], (first, last) if names else None)))
    explained = []
    for note_kind, begin, end, item, sentence in notes:
        start, stop = where.span(begin, end)
        explained.append(ReadingNote(note_kind, start, stop, _decoded(item), _decoded(sentence)))
    stopped = None
    if failure is not None:
        failed, fault, offset, item_begin, item_end, item, reason = failure
        start, stop = where.span(item_begin, item_end)
        stopped = ReadingFailure(failed, fault, where.index(offset), start, stop, text[start:stop], _decoded(reason))
    return ReadingReport(reported, explained, stopped)
