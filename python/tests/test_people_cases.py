# SPDX-License-Identifier: MIT
"""The table of people's lists (tests/people_cases.tsv), which every surface
runs: each row's answer, notes and failure through the Python package."""
import os
import warnings

import pytest

import mirdal

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLE = os.path.join(SOURCE, "tests", "people_cases.tsv")

KINDS = {"joined_digits": "joined", "empty_range": "empty-range", "several_dashes": "dashes",
         "ignored_bytes": "ignored", "zeros_only": "zeros", "utf16": "utf16", "no_values": "no-values",
         "form_changed": "form-changed"}


def unescaped(field):
    """A field's C escapes (\\n \\r \\t \\\\ \\xHH) made the bytes they stand for."""
    data, i = bytearray(), 0
    raw = field.encode("utf-8")
    while i < len(raw):
        if raw[i:i + 1] != b"\\" or i + 1 == len(raw):
            data += raw[i:i + 1]
            i += 1
            continue
        escape = raw[i + 1:i + 2]
        if escape == b"x":
            data.append(int(raw[i + 2:i + 4], 16))
            i += 4
            continue
        data += {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"\\": b"\\"}[escape]
        i += 2
    return bytes(data)


def rows():
    with open(TABLE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            name, command, _forms, result, notes, *lists = line.split("\t")
            yield pytest.param(command, unescaped(result).decode("utf-8"), notes,
                               [unescaped(given).decode("utf-8", "surrogateescape") for given in lists],
                               id="%d: %s" % (number, name))


def place(texts, list_number, offset):
    """LIST:BYTE, as the table writes a place: the list from 1 (a function of
    one list names none), the byte from 1 in its UTF-8."""
    number = list_number or 1
    text = texts[number - 1]
    return "%d:%d" % (number, len(text[:offset].encode("utf-8", "surrogateescape")) + 1)


def run(command, lists):
    """The row's call in Python's own terms: a union or intersect of one
    list is of its one argument, as the table says; a command of one list
    given several takes them as their union, read one after the other as the
    layer does."""
    command, _, option = command.partition(" ")
    assert option in ("", "--sort"), option
    sort = option == "--sort"
    if command in ("union", "intersect", "exclude", "missing"):
        return getattr(mirdal, command)(*lists, sort=sort)
    if command == "contains":
        return "yes" if mirdal.contains(*lists) else "no"
    one = lists[0] if len(lists) == 1 else mirdal.union(*lists)
    if command == "normalize":
        return mirdal.normalize(one, sort=sort)
    if command == "sort":
        return mirdal.normalize(one, sort=True)
    if command == "count":
        return str(mirdal.count(one))
    if command == "expand":
        return "\n".join(map(str, mirdal.expand(one, sort=sort)))
    raise AssertionError("unknown command %s" % command)


@pytest.mark.parametrize("command, result, notes, lists", rows())
def test_every_row(command, result, notes, lists):
    got = []
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            answer = run(command, lists)
        except mirdal.Error as error:
            answer = "!" + str(error)
            if error.offset is not None:
                got_failure = "!" + place(lists, error.list, error.offset)
            else:
                got_failure = None
        else:
            got_failure = None
    for warning in caught:
        assert issubclass(warning.category, mirdal.ReadingWarning), warning.message
        note = warning.message
        got.append("%s:%s" % (place(lists, note.list, note.offset), KINDS[note.kind]))
    if got_failure:
        got.append(got_failure)
    assert (answer, " ".join(got) or "-") == (result, notes)


def test_the_table_is_read():
    # Every row above comes from the table: a table read as empty would pass.
    assert len(list(rows())) >= 30
