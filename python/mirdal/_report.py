# SPDX-License-Identifier: MIT
"""How a list is read, as explain() gives it: its items, notes and failure,
as rows made as they are taken."""
from itertools import chain
from typing import Iterator, List, NamedTuple, Optional, Tuple, Union, cast

from . import _native

#: A list's text: a str, or its bytes (the library's own text, as read from
#: a file), whose places are byte offsets.
Text = Union[str, bytes, bytearray]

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

    def __init__(self, text: Text) -> None:
        self._text = text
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
        unit = "character" if isinstance(self._text, str) else "byte"
        return "<mirdal.ReadingReport of a list of %d %s%s>" % (len(self._text), unit,
                                                                "" if len(self._text) == 1 else "s")


for _class in (ReportedItem, ReadingNote, ReadingFailure, ReadingReport):
    # Named and pickled as the package's own, wherever they are defined.
    _class.__module__ = "mirdal"
