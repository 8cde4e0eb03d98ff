// SPDX-License-Identifier: MIT
// The way back from byte offsets of a list's UTF-8, where the layer places
// what it finds, to indexes of the characters of the str it was given as.
#ifndef MIRDAL_PYTHON_CHARACTERS_H
#define MIRDAL_PYTHON_CHARACTERS_H

#include <pybind11/pybind11.h>

#include <cstddef>
#include <utility>

namespace mirdal_python {

namespace py = pybind11;

// Where a byte of the list's UTF-8 lies in the str it was encoded from, for
// places that mostly come in the order of the text: a cursor that steps
// from the last place asked for, by the UTF-8 length of each character (a surrogate
// that stands for a byte of a file that is no UTF-8 is one byte).
class TCharacters {
 public:
  explicit TCharacters(py::object text) : FText(std::move(text)) {
    py::handle str = FText;
    if (str && PyUnicode_Check(str.ptr()) && !PyUnicode_IS_ASCII(str.ptr())) {
      FKind = PyUnicode_KIND(str.ptr());
      FData = PyUnicode_DATA(str.ptr());
      FLength = PyUnicode_GET_LENGTH(str.ptr());
    }
  }
  // The index of the character that holds the byte at offset (or the
  // length at the end); bytes, and an ASCII str, are their own characters.
  Py_ssize_t Index(size_t offset) {
    if (!FData) return static_cast<Py_ssize_t>(offset);
    while (FChar > 0 && FByte > offset) FByte -= Width(--FChar);
    while (FChar < FLength && FByte + Width(FChar) <= offset) FByte += Width(FChar++);
    return FChar;
  }

 private:
  size_t Width(Py_ssize_t i) const {
    const Py_UCS4 code = PyUnicode_READ(FKind, FData, i);
    return code < 0x80 || (code >= 0xDC80 && code <= 0xDCFF) ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  py::object FText;
  int FKind = 0;
  const void* FData = nullptr;
  Py_ssize_t FLength = 0;
  Py_ssize_t FChar = 0;
  size_t FByte = 0;
};

}  // namespace mirdal_python

#endif
