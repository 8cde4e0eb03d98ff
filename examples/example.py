# SPDX-License-Identifier: MIT
"""Calling mirdal from Python through ctypes."""
import ctypes
import ctypes.util
import os

lib = ctypes.CDLL(os.environ.get("MIRDAL_LIBRARY") or ctypes.util.find_library("mirdal") or "libmirdal.so.1")
for name in ("mirdal_union", "mirdal_intersect", "mirdal_exclude", "mirdal_missing"):
    fn = getattr(lib, name)
    fn.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t]
    fn.restype = ctypes.c_ssize_t


def run(fn, text):
    error = ctypes.create_string_buffer(256)
    length = fn(text.encode(), None, 0, error, len(error))
    if length < 0:
        raise ValueError(error.value.decode())
    result = ctypes.create_string_buffer(length + 1)
    fn(text.encode(), result, len(result), error, len(error))
    return result.value.decode()


print(run(lib.mirdal_intersect, "1-10|4-6,12"))  # 4-6
try:
    run(lib.mirdal_union, "1-3")
except ValueError as e:
    print("failed:", e)  # failed: List index out of bounds (1)
