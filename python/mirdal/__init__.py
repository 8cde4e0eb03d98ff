# SPDX-License-Identifier: MIT
"""Set operations on range lists of non-negative integers.

A range list names integers from 0 to 2147483647 as items separated by ","
(or "/"): single numbers and ranges "first-last", e.g. "1-5,8,10,11". It keeps
the order in which values first appear and holds no value twice.

Each function takes a list as text (a ``str``, or ``bytes`` or ``bytearray``
as read from a file) or as Python values: an iterable of ints, ``(first,
last)`` pairs and ``range`` objects of step 1. A text is read as people write
lists, as the tool reads them: line breaks and white
space between two numbers separate items as "," does, so a column of numbers
read from a file, or "1 2 3", is the list it looks like. The four operations
also keep the library's own form, both lists in one text separated by "|" or
a line break (``union("1-10|4-6")``); that text is divided and read exactly as
the library does.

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
import sys
import warnings
from array import array
from itertools import chain
from types import FrameType
from typing import (Callable, Dict, Iterable, Iterator, List, NamedTuple, NoReturn, Optional, Sequence, SupportsIndex,
                    Tuple, Type, TypeVar, Union, cast)

from . import _native

__all__ = [
    "union", "intersect", "exclude", "missing",
    "parse", "format_ranges", "count", "contains", "normalize", "expand", "explain",
    "Error", "ConvertError", "StringListError", "ReadingError", "ItemError", "ReadingWarning",
    "FormChangedWarning",
    "ReadingReport", "ReportedItem", "ReadingNote", "ReadingFailure", "ReadingRow",
    "RangeList", "ListItem", "Text", "__version__",
]

__version__: str = _native.VERSION

#: One element of a list given as values: an int, a (first, last) pair or a
#: range of step 1.
ListItem = Union[SupportsIndex, Tuple[SupportsIndex, SupportsIndex], range]
#: A list's text: a str, or its bytes (the library's own text, as read from
#: a file), whose places are byte offsets.
Text = Union[str, bytes, bytearray]
#: A list: its text, or its values.
RangeList = Union[Text, Iterable[ListItem]]
_TEXTS = (str, bytes, bytearray)

# A text with more notes than this gives this many warnings, then one that
# says how many more there were: a file of a million odd lines should not
# print a million lines. explain() gives them all.
_WARNINGS_PER_LIST = 10


class Error(ValueError):
    """A failure of this package. ``list`` is the list at fault (1 or 2 for
    an operation, None for a function of one list or a failure of the whole
    text), ``offset`` where in it (a character index into the str given, a
    byte offset into bytes given, or the position of an element in a list
    of values), ``line`` and
    ``column`` the same place counted from 1 as editors count (None for a
    list of values), ``item`` the item's text (None where there is none)."""

    def __init__(self, message: str, list: Optional[int] = None, offset: Optional[int] = None,
                 item: Optional[str] = None, line: Optional[int] = None, column: Optional[int] = None) -> None:
        super().__init__(message)
        self.list = list
        self.offset = offset
        self.item = item
        self.line = line
        self.column = column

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
                 item: Optional[str] = None, kind: str = "", line: Optional[int] = None,
                 column: Optional[int] = None) -> None:
        super().__init__(message, list, offset, item, line, column)
        self.kind = kind


class ReadingWarning(ReadingError, UserWarning):
    """A list is not read as it is written, e.g. "1..5" reads as 15. Carries
    ``list``, ``offset``, ``line``, ``column``, ``item`` and ``kind`` as
    ReadingError does, and is one: where the warnings filters make it an
    exception (``-W error``), it is caught as strict=True's failure is, by
    ``except mirdal.Error``."""


class FormChangedWarning(ReadingWarning, DeprecationWarning):
    """A single text of union or intersect without "|" is one list, where 1.3
    divided it at a line break into two lists (the one text): to give two
    lists, give them apart or separate them with "|". A ReadingWarning
    (kind "form_changed"), and a DeprecationWarning, shown as Python shows
    those: for code run as __main__, in tests, under -W default."""


class ReportedItem(NamedTuple):
    """An item as read: text[start:end] (without the separator, spaces and
    quotes around it) names first..last, or nothing (values None)."""
    start: int
    end: int
    text: str
    values: Optional[Tuple[int, int]]


class ReadingNote(NamedTuple):
    """Where a text is read otherwise than a person would read it. kind is
    "joined_digits", "empty_range", "several_dashes", "ignored_bytes",
    "zeros_only" or "utf16"; text[start:end] the characters concerned (the
    joined number, the ignored characters, else the item), at line and
    column; item the item's text; message a sentence for a person."""
    kind: str
    start: int
    end: int
    item: str
    message: str
    line: int = 0
    column: int = 0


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


#: A row of explain(): an item as read, a note on the item before it, or the
#: failure that ends the reading.
ReadingRow = Union[ReportedItem, ReadingNote, ReadingFailure]


# ---- Lists, places and failures ---------------------------------------------

_NOTE_KINDS = {
    _native.JOINED_DIGITS: "joined_digits",
    _native.EMPTY_RANGE: "empty_range",
    _native.SEVERAL_DASHES: "several_dashes",
    _native.IGNORED_BYTES: "ignored_bytes",
    _native.ZEROS_ONLY: "zeros_only",
    _native.UTF16: "utf16",
    _native.MORE_LISTS: "ignored_lists",
    _native.NUL_ENDS_TEXT: "nul_ends_text",
    _native.NO_VALUES: "no_values",
    _native.FORM_CHANGED: "form_changed",
}
_FAULT_KINDS = ("", "no_number_before", "no_number_after", "too_large")

_Place = Tuple[int, int, int, int, int]
# A note raised (ReadingError) or warned (ReadingWarning).
_Noted = TypeVar("_Noted", bound=ReadingError)


def _decoded(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


class _List:
    """A list as the layer is given it: its text (a str or bytes as given, or
    the text that a list of values is written as), the number that messages
    give it (None for a function of one list), and the way back from byte
    offsets to character indexes."""

    def __init__(self, text: Text, number: Optional[int]) -> None:
        self.text = text
        self.number = number
        self._characters: Optional[_native.Characters] = None
        self._lines: Optional[bool] = None

    def index(self, offset: int) -> int:
        """The index of the character that holds the byte at offset (or the
        length at the end). Bytes are their own characters."""
        if self._characters is None:
            self._characters = _native.Characters(self.text)
        return self._characters.index(offset)

    def where(self, number: Optional[int], place: _Place) -> Tuple[str, int]:
        """How a message names the place (by line and column where the text
        has several lines, else by offset) and its character index."""
        _list, begin, _end, line, column = place
        offset = self.index(begin)
        if self._lines is None:
            text = self.text
            self._lines = ("\n" in text or "\r" in text) if isinstance(text, str) else (
                b"\n" in text or b"\r" in text)
        parts = ["list %d" % number] if number is not None else []
        parts.append("line %d, column %d" % (line, column) if self._lines else "offset %d" % offset)
        return ", ".join(parts), offset


def _stacklevel() -> int:
    """The stacklevel that makes a warning point at the first caller outside
    this module, however deep in it the warning is given."""
    level = 1
    frame: Optional[FrameType] = sys._getframe(1)
    while frame is not None and frame.f_code.co_filename == __file__:
        frame = frame.f_back
        level += 1
    return level


def _list_problem(number: Optional[int], position: int, element: object, problem: int) -> Exception:
    where = ("list %d, element %d" if number is not None else "element %d") % (
        (number, position) if number is not None else (position,))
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
    return ItemError("%s: %r: %s" % (where, element, reason), number, position, repr(element))


def _pairs(name: str, value: object, number: Optional[int]) -> bytes:
    """A list given as values: its (first, last) pairs as native int32."""
    try:
        values = iter(value)  # type: ignore[call-overload]
    except TypeError:
        raise TypeError("%s must be a str, bytes or an iterable of ints, (first, last) pairs and ranges, not %s"
                        % (name, type(value).__name__)) from None
    pairs, problem = _native.value_pairs(values)
    if problem is not None:
        raise _list_problem(number, *problem)
    assert pairs is not None
    return pairs


def _list(name: str, value: object, number: Optional[int]) -> _List:
    """A list given on its own: a text, or values written as one."""
    if isinstance(value, _TEXTS):
        return _List(value, number)
    written = _call(_native.FORMAT, 0, [], [], _pairs(name, value, number))
    assert isinstance(written, str)
    return _List(written, number)


def _said(kind: int, sentence: str) -> str:
    """A note's sentence as the package says it."""
    if kind == _native.MORE_LISTS:
        # The most common cause: a column of values given as the one text.
        return sentence + " (a list of one value a line is given as a list of its own: union(column, other))"
    return sentence


def _call(operation: int, flags: int, lists: Sequence[_List], numbered: Sequence[_List], values: bytes = b"",
          strict: bool = False, sort: bool = False) -> "_native._Result":
    """One call of the layer on lists: its notes given as warnings (or, with
    strict, the first raised), its failure raised, its result returned.
    numbered: the lists in the order the layer numbers them; with
    ONE_ARGUMENT among the flags, the places of the set operation's one
    argument count in it, which the layer reads as a list or as the one
    text."""
    flags |= (_native.STRICT if strict else 0) | (_native.SORT if sort else 0)
    one_text = bool(flags & _native.ONE_ARGUMENT)
    kind, result, notes, note_count, failure = _native.call(
        operation, flags, [given.text for given in lists], values, _WARNINGS_PER_LIST)

    def located(place: _Place) -> Tuple[_List, Optional[int]]:
        """The list whose text a place counts in, and the number that
        messages give the list at fault."""
        number = place[0]
        if one_text or not number:
            return lists[0], (number or None)
        return numbered[number - 1], numbered[number - 1].number

    def noted(category: Type[_Noted], note: Tuple[int, _Place, str, bytes]) -> _Noted:
        note_kind, place, sentence, item = note
        if note_kind == _native.FORM_CHANGED and category is ReadingWarning:
            category = FormChangedWarning  # type: ignore[assignment]
        given, number = located(place)
        where, offset = given.where(number, place)
        return category("%s: %s" % (where, _said(note_kind, sentence)), number, offset,
                        _decoded(item) if item else None, _NOTE_KINDS.get(note_kind, ""), place[3], place[4])

    if kind == _native.FAILED_NOTE and notes:
        raise noted(ReadingError, notes[0])
    if kind != _native.OK and strict:
        _raise(kind, failure, located)
    # The notes first, then the failure, as the layer gives them: a note on
    # the first list says something of its own beside the second's failure.
    for note in notes:
        warnings.warn(noted(ReadingWarning, note), stacklevel=_stacklevel())
    if note_count > len(notes):
        more = note_count - len(notes)
        warnings.warn(ReadingWarning("%d more note%s like these; explain() gives them all"
                                     % (more, "" if more == 1 else "s"), kind="more_notes"),
                      stacklevel=_stacklevel())
    if kind != _native.OK:
        _raise(kind, failure, located)
    return result


def _raise(kind: int, failure: "Optional[_native._Failure]",
           located: Callable[[_Place], Tuple[_List, Optional[int]]]) -> NoReturn:
    if kind == _native.FAILED_MEMORY:
        # The library's message; the layer's, where it ran out itself.
        raise MemoryError(failure[3] if failure is not None else "Out of memory")
    if failure is None:
        raise RuntimeError("the layer failed (%d) and said nothing" % kind)
    _kind, placed, place, message, sentence, item = failure[:6]
    error: Exception
    number = offset = line = column = None
    where = ""
    if placed:
        given, number = located(place)
        where, offset = given.where(number, place)
        line, column = place[3], place[4]
    text = _decoded(item) if item else None
    if kind == _native.FAILED_CONVERT:
        error = ConvertError(message, number, offset, text, line, column)
    elif kind == _native.FAILED_LIST_INDEX:
        error = StringListError(message)
    elif kind == _native.FAILED_NUL:
        error = Error(message, number, offset, text, line, column)
    else:
        # The package never makes a call that the layer refuses.
        raise RuntimeError(message)
    if sentence and hasattr(error, "add_note"):
        # Shown under the traceback; the message itself stays the library's.
        error.add_note("%s: %s" % (where, sentence) if where else sentence)
    raise error


def _lists(first: object, others: Sequence[object]) -> List[_List]:
    names = ["first", "second"] + ["list %d" % n for n in range(3, len(others) + 2)]
    return [_list(name, value, number) for number, (name, value) in enumerate(zip(names, [first, *others]), 1)]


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


class ReadingReport:
    """How a list is read, given by explain(). Iterating gives its rows as
    the list is read, each made as it is taken, so that a list of any length
    is explained in the memory of a few thousand rows: each item as a
    ReportedItem, the notes on it as ReadingNote after it, and, where
    reading stopped, a ReadingFailure last. Each iteration reads the list
    anew, on a thread of its own, without the interpreter's lock.

    ``items``, ``notes`` and ``failure`` are the whole report at once (the
    form of 1.3): the list is read for them once, on first use, and every
    row is kept; for a long list, iterate instead."""

    def __init__(self, given: "_List") -> None:
        self._text = given.text
        self._whole: Optional[Tuple[List[ReportedItem], List[ReadingNote], Optional[ReadingFailure]]] = None

    def __iter__(self) -> Iterator[ReadingRow]:
        rows = _native.Explanation(self._text, ReportedItem, ReadingNote, ReadingFailure, _NOTE_KINDS, _FAULT_KINDS)
        # A batch of rows at a time, until the empty one at the end.
        return cast(Iterator[ReadingRow], chain.from_iterable(iter(rows.take, [])))

    def _gathered(self) -> Tuple[List[ReportedItem], List[ReadingNote], Optional[ReadingFailure]]:
        if self._whole is None:
            items: List[ReportedItem] = []
            notes: List[ReadingNote] = []
            failure = None
            for row in self:
                if isinstance(row, ReportedItem):
                    items.append(row)
                elif isinstance(row, ReadingNote):
                    notes.append(row)
                else:
                    failure = row
            self._whole = items, notes, failure
        return self._whole

    @property
    def items(self) -> List[ReportedItem]:
        """Every item, in order."""
        return self._gathered()[0]

    @property
    def notes(self) -> List[ReadingNote]:
        """Every note, in order."""
        return self._gathered()[1]

    @property
    def failure(self) -> Optional[ReadingFailure]:
        """Where reading stopped, or None when it read to the end."""
        return self._gathered()[2]

    def __repr__(self) -> str:
        return "<mirdal.ReadingReport of a list of %d %s>" % (
            len(self._text), "characters" if isinstance(self._text, str) else "bytes")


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
    return ReadingReport(_list("ranges", ranges, None))
