// SPDX-License-Identifier: MIT
// The items of a list as the layer for people reads it, for explain(); see
// _items.cpp.
#ifndef MIRDAL_PYTHON_ITEMS_H
#define MIRDAL_PYTHON_ITEMS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirdal_python {

// An item: bytes [Begin, End) of the list, the values First to Last it
// names, if it Names any.
struct TItem {
  size_t Begin, End;
  bool Names;
  int32_t First, Last;
};

// Where reading stopped: the fault's kind (0: none; 1, 2, 3: no number
// before a '-', none after it, a number too large) and the span of the
// failing item.
struct TFault {
  int Kind = 0;
  size_t Begin = 0, End = 0;
};

// The items of list as given, their spans in its bytes, and the fault.
// Throws std::bad_alloc.
std::vector<TItem> ItemsOf(std::string_view list, TFault& fault);

}  // namespace mirdal_python

#endif
