# SPDX-License-Identifier: MIT
from typing import Dict, List, Optional, Sequence, Tuple, Union

VERSION: str
HIGHEST: int
UNION: int
INTERSECT: int
EXCLUDE: int
MISSING: int
NORMALIZE: int
COUNT: int
CONTAINS: int
PARSE: int
FORMAT: int
STRICT: int
SORT: int
ONE_TEXT: int
ONE_ARGUMENT: int
OK: int
FAILED_CONVERT: int
FAILED_LIST_INDEX: int
FAILED_MEMORY: int
FAILED_NUL: int
FAILED_NOTE: int
JOINED_DIGITS: int
EMPTY_RANGE: int
SEVERAL_DASHES: int
IGNORED_BYTES: int
ZEROS_ONLY: int
UTF16: int
MORE_LISTS: int
NUL_ENDS_TEXT: int
NO_VALUES: int
FORM_CHANGED: int
NOT_AN_ITEM: int
OUT_OF_RANGE: int
REVERSED_PAIR: int
STEP_NOT_ONE: int
PAIR_SIZE: int

_Text = Union[str, bytes, bytearray]
# (list, begin, end, line, column)
_Place = Tuple[int, int, int, int, int]
# (kind, place, sentence, item)
_Note = Tuple[int, _Place, str, bytes]
# (kind, placed, place, message, sentence, item, fault, item place)
_Failure = Tuple[int, bool, _Place, str, str, bytes, int, _Place]
_Result = Union[None, str, int, bool, bytes]

def call(operation: int, flags: int, lists: Sequence[_Text], values: bytes,
         note_limit: int) -> Tuple[int, _Result, List[_Note], int, Optional[_Failure]]: ...
def value_pairs(values: object) -> Tuple[Optional[bytes], Optional[Tuple[int, object, int]]]: ...
def tool(arguments: List[bytes]) -> int: ...

class Explanation:
    def __init__(self, list: _Text, item_type: type, note_type: type, failure_type: type,
                 note_kinds: Dict[int, str], fault_kinds: Tuple[str, ...]) -> None: ...
    def take(self) -> List[object]: ...

class Characters:
    def __init__(self, text: _Text) -> None: ...
    def index(self, offset: int) -> int: ...
