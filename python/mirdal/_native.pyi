# SPDX-License-Identifier: MIT
from typing import Iterator, List, Optional, Tuple

VERSION: str
HIGHEST: int
ERROR_CONVERT: int
ERROR_LIST_INDEX: int
ERROR_OUT_OF_MEMORY: int
NOT_AN_ITEM: int
OUT_OF_RANGE: int
REVERSED_PAIR: int
STEP_NOT_ONE: int
PAIR_SIZE: int

# (begin, end, names, first, last)
_Item = Tuple[int, int, bool, int, int]
# (kind, begin, end, item, sentence)
_Note = Tuple[str, int, int, bytes, bytes]
# (message, kind, offset, item begin, item end, item, sentence)
_Failure = Tuple[str, str, int, int, int, bytes, bytes]

def run(operation: int, first: bytes, second: Optional[bytes] = ...) -> Tuple[int, str]: ...
def runs(data: bytes, lines: bool) -> Tuple[int, str, bytes]: ...
def count(data: bytes, lines: bool) -> Tuple[int, str, int]: ...
def contains(data: bytes, lines: bool, value: int) -> Tuple[int, str, bool]: ...
def normalize(data: bytes, lines: bool, sort: bool) -> Tuple[int, str, str]: ...
def report(data: bytes, lines: bool, keep_items: bool,
           note_limit: int) -> Tuple[int, str, Optional[List[_Item]], List[_Note], int, Optional[_Failure]]: ...
def pieces(data: bytes) -> Tuple[int, List[Tuple[int, int]]]: ...
def values_text(values: Iterator[object]) -> Tuple[Optional[bytes], Optional[Tuple[int, object, int]]]: ...
def tool(arguments: List[bytes]) -> int: ...
