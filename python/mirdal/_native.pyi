# SPDX-License-Identifier: MIT
from typing import Optional, Tuple

VERSION: str
ERROR_CONVERT: int
ERROR_LIST_INDEX: int
ERROR_OUT_OF_MEMORY: int

def run(operation: int, first: bytes, second: Optional[bytes] = ...) -> Tuple[int, str]: ...
