# SPDX-License-Identifier: MIT
"""A small model of the library, written the plain way: the oracle that the
package is compared against. Lists are dicts, whose keys keep the order of
first insertion."""
import re


class Failure(Exception):
    def __init__(self, kind, message):
        super().__init__(message)
        self.kind = kind
        self.message = message


class TooWide(Exception):
    """A range too wide for the model to expand in a test's time."""


MAX = 2147483647
WIDEST = 100000


def _convert(digits):
    if not digits or int(digits) > MAX:
        raise Failure("convert", "'%s' is not a valid integer value" % digits)
    return int(digits)


def parse_ranges(text):
    """The values a range list names, in order, without duplicates."""
    values = {}
    num, have_digits, in_range, start = "", False, False, 0

    def flush():
        if not have_digits:
            return
        if in_range:
            end = _convert(num)
            if end - start > WIDEST:
                raise TooWide()
            for value in range(start, end + 1):
                values.setdefault(value)
        else:
            values.setdefault(_convert(num))

    for c in text:
        if c in ",/":
            flush()
            num, have_digits, in_range = "", False, False
        elif c == "-":
            start = _convert(num)
            num, in_range = "", True
        elif "0" <= c <= "9":
            num += c
            have_digits = True
    flush()
    return list(values)


def format_ranges(values):
    runs = []
    for value in values:
        if runs and value == runs[-1][1] + 1:
            runs[-1][1] = value
        else:
            runs.append([value, value])
    parts = []
    for first, last in runs:
        if first == last:
            parts.append(str(first))
        elif last == first + 1:
            parts.append("%d,%d" % (first, last))
        else:
            parts.append("%d-%d" % (first, last))
    return ",".join(parts)


def split_operands(text):
    """The non-empty pieces of an operand text: divided at "|", CR and LF
    outside quotes, the quotes kept in the piece."""
    pieces = []
    i = 0
    while i < len(text):
        while i < len(text) and text[i] in "\r\n":
            i += 1
        piece, quote = "", None
        while i < len(text):
            c = text[i]
            if quote is None and c in "|\r\n":
                break
            if quote is not None and c == quote:
                quote = None
            elif quote is None and c in "'\"":
                quote = c
            piece += c
            i += 1
        if piece:
            pieces.append(piece)
        i += 1
    return pieces


def apart(text):
    """A list given on its own, read as people write lists: line breaks
    separate items as "," does, and so does white space between two numbers
    (quotes in it or beside it are layout); a byte-order mark is skipped."""
    if text.startswith("\ufeff"):
        text = text[1:]
    text = text.replace("\r\n", "\n").replace("\r", ",").replace("\n", ",")
    return re.sub("(?<=[0-9])[ \t\v\f'\"]*[ \t\v\f][ \t\v\f'\"]*(?=[0-9])", ",", text)


def runs(values):
    """The values as maximal runs of consecutive values, in order."""
    found = []
    for value in values:
        if found and value == found[-1][1] + 1:
            found[-1] = (found[-1][0], value)
        else:
            found.append((value, value))
    return found


def combine(operation, first_text, second_text):
    """The result of an operation on two lists given apart."""
    return combine_pieces(operation, apart(first_text), apart(second_text))


def combine_pieces(operation, first_text, second_text):
    """The result of an operation on the two pieces of one operand text."""
    if operation == "missing":
        second = parse_ranges(second_text)
        first = parse_ranges(first_text)
        first, second = second, first
    else:
        first = parse_ranges(first_text)
        second = parse_ranges(second_text)
    if operation == "union":
        result = dict.fromkeys(first)
        for value in second:
            result.setdefault(value)
        return format_ranges(result)
    members = set(second)
    if operation == "intersect":
        return format_ranges(v for v in first if v in members)
    return format_ranges(v for v in first if v not in members)


def run(operation, text):
    """The result of an operation on one operand text."""
    text = text.split("\0", 1)[0]
    pieces = split_operands(text)
    if len(pieces) < 2:
        raise Failure("list index", "List index out of bounds (%d)" % len(pieces))
    return combine_pieces(operation, pieces[0], pieces[1])
