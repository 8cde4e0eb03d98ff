# SPDX-License-Identifier: MIT
"""One call of the layer for people on lists: lists given as values written
as text, the notes given as warnings (or, strict, the first raised), the
failure raised as the package's error, places counted in characters of the
str given."""
import os
import sys
import warnings
from types import FrameType
from typing import Callable, Iterable, List, NoReturn, Optional, Sequence, SupportsIndex, Tuple, Type, TypeVar, Union

from . import _native
from ._errors import ConvertError, Error, FormChangedWarning, ItemError, ReadingError, ReadingWarning, StringListError
from ._report import _NOTE_KINDS, Text

#: One element of a list given as values: an int, a (first, last) pair or a
#: range of step 1.
ListItem = Union[SupportsIndex, Tuple[SupportsIndex, SupportsIndex], range]
#: A list: its text, or its values.
RangeList = Union[Text, Iterable[ListItem]]
_TEXTS = (str, bytes, bytearray)

# A text with more notes than this gives this many warnings, then one that
# says how many more there were: a file of a million odd lines should not
# print a million lines. explain() gives them all.
_WARNINGS_PER_LIST = 10

# Frames of this package's own files, which a warning's place skips.
_PACKAGE = os.path.dirname(os.path.abspath(__file__))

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
    this package, however deep in it the warning is given."""
    level = 1
    frame: Optional[FrameType] = sys._getframe(1)
    while frame is not None and os.path.dirname(frame.f_code.co_filename) == _PACKAGE:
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
