# SPDX-License-Identifier: MIT
"""What the package raises and warns of, each saying where in the list."""
from typing import Dict, Optional, Tuple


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


for _class in (Error, ConvertError, StringListError, ItemError, ReadingError, ReadingWarning, FormChangedWarning):
    # Named and pickled as the package's own, wherever they are defined.
    _class.__module__ = "mirdal"
