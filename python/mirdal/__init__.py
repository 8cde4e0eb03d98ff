# SPDX-License-Identifier: MIT
"""Set operations on range lists of non-negative integers.

A range list names integers from 0 to 2147483647 as items separated by ","
(or "/"): single numbers and ranges "first-last", e.g. "1-5,8,10,11". Every
other character is ignored. Each operation takes both lists in one text,
separated by "|" or a line break (``union("1-10|4-6")``), or as two strings
(``union("1-10", "4-6")``), keeps the order in which values first appear and
returns the result as a compact range list.

Failures raise ConvertError (a number missing or above 2147483647),
StringListError (fewer than two lists in the text) or MemoryError, each with
the library's message. The interpreter's lock is released during a call.
"""
from typing import Optional

from . import _native

__all__ = ["union", "intersect", "exclude", "missing", "ConvertError", "StringListError", "__version__"]

__version__: str = _native.VERSION


class ConvertError(ValueError):
    """A number is missing or above 2147483647: "'DIGITS' is not a valid integer value"."""


class StringListError(ValueError):
    """The text holds fewer than two lists: "List index out of bounds (N)"."""


def _encode(name: str, value: object) -> bytes:
    if not isinstance(value, str):
        raise TypeError("%s must be str, not %s" % (name, type(value).__name__))
    if "\0" in value:
        # The library reads a text up to its first NUL; the rest would be
        # dropped without a word.
        raise ValueError("%s: embedded null character" % name)
    return value.encode("utf-8", "surrogateescape")


def _call(operation: int, first: str, second: Optional[str]) -> str:
    kind, text = _native.run(operation, _encode("first", first),
                             None if second is None else _encode("second", second))
    if kind == 0:
        return text
    if kind == _native.ERROR_CONVERT:
        raise ConvertError(text)
    if kind == _native.ERROR_LIST_INDEX:
        raise StringListError(text)
    if kind == _native.ERROR_OUT_OF_MEMORY:
        raise MemoryError(text)
    raise RuntimeError(text)


def union(first: str, second: Optional[str] = None) -> str:
    """Values of the first list, then those of the second that it lacks."""
    return _call(0, first, second)


def intersect(first: str, second: Optional[str] = None) -> str:
    """Values of the first list that the second also names."""
    return _call(1, first, second)


def exclude(first: str, second: Optional[str] = None) -> str:
    """Values of the first list that the second does not name."""
    return _call(2, first, second)


def missing(first: str, second: Optional[str] = None) -> str:
    """Values of the second list that the first does not name."""
    return _call(3, first, second)
